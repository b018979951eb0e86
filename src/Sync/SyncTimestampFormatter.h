#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vantu {

// The one text form of dates on the sync wire: UTC with exactly three fractional digits and a
// trailing "Z", "2025-03-01T08:15:30.123Z". Dates are written in that form whatever the local time
// zone, and only texts of exactly that form are read back.
class SyncTimestampFormatter {
public:
    // The formatter every part of sync uses, kept for the life of the process. Stateless, so it may
    // be used from any thread.
    static const SyncTimestampFormatter& shared();

    // The date in UTC, milliseconds truncated; an empty text for an invalid date.
    QString string(const QDateTime& date) const;
    // The UTC date of a text in the form above, or none for any other text (another offset, fewer
    // or more fractional digits, a lower-case "t" or "z", an impossible day or time).
    std::optional<QDateTime> date(const QString& text) const;
};

} // namespace vantu
