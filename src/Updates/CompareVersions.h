#pragma once

#include <QStringView>
#include <compare>

namespace vantu {

// The order of two version numbers. Both are split at "."; components are compared in turn, and a
// component that one side lacks (or leaves empty) counts as "0", so "2.0" equals "2.0.0". Inside a
// component, runs of digits compare by their numeric value ("10" above "9", "010" equal to "10",
// however long) and other characters by their code; a component that is a prefix of the other
// orders first ("0" before "0-beta"). Versions that differ only in leading zeros are equivalent.
std::weak_ordering compareVersions(QStringView lhs, QStringView rhs);

} // namespace vantu
