#include "Features/Dictionary/DictionarySortOrder.h"

#include "Localization/Localized.h"

namespace vantu {

namespace {

struct Entry {
    DictionarySortOrder::Value value;
    const char* rawValue;
    const char* label;
};

constexpr Entry entries[] = {
    {DictionarySortOrder::newestFirst, "newest", QT_TRID_NOOP("最新優先")},
    {DictionarySortOrder::oldestFirst, "oldest", QT_TRID_NOOP("最舊優先")},
    {DictionarySortOrder::nameAZ, "a-z", QT_TRID_NOOP("名稱 A → Z")},
    {DictionarySortOrder::nameZA, "z-a", QT_TRID_NOOP("名稱 Z → A")},
};

const Entry& entryOf(DictionarySortOrder::Value value)
{
    for (const Entry& entry : entries) {
        if (entry.value == value)
            return entry;
    }
    Q_UNREACHABLE();
}

} // namespace

std::optional<DictionarySortOrder> DictionarySortOrder::fromRawValue(const QString& rawValue)
{
    for (const Entry& entry : entries) {
        if (rawValue == QLatin1String(entry.rawValue))
            return DictionarySortOrder(entry.value);
    }
    return std::nullopt;
}

QList<DictionarySortOrder> DictionarySortOrder::allCases()
{
    QList<DictionarySortOrder> cases;
    for (const Entry& entry : entries)
        cases.append(entry.value);
    return cases;
}

QString DictionarySortOrder::rawValue() const
{
    return QLatin1String(entryOf(m_value).rawValue);
}

QString DictionarySortOrder::label() const
{
    return localized(entryOf(m_value).label);
}

} // namespace vantu
