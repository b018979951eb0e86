#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace vantu {

// The orders of the dictionary's word list. Lives only in the screen's model; the raw values are
// stored nowhere.
class DictionarySortOrder {
public:
    // In the order of the sort menu.
    enum Value { newestFirst, oldestFirst, nameAZ, nameZA };

    constexpr DictionarySortOrder(Value value) : m_value(value) {}

    // "newest", "oldest", "a-z", "z-a", compared exactly; none for any other text.
    static std::optional<DictionarySortOrder> fromRawValue(const QString& rawValue);
    static QList<DictionarySortOrder> allCases();

    Value value() const { return m_value; }
    QString rawValue() const;
    // The menu text in the interface language.
    QString label() const;

    friend bool operator==(DictionarySortOrder a, DictionarySortOrder b) { return a.m_value == b.m_value; }
    friend bool operator!=(DictionarySortOrder a, DictionarySortOrder b) { return a.m_value != b.m_value; }
    friend size_t qHash(DictionarySortOrder order, size_t seed = 0) { return ::qHash(int(order.m_value), seed); }

private:
    Value m_value;
};

} // namespace vantu
