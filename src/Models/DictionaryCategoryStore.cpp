#include "Models/DictionaryCategoryStore.h"

namespace vantu::DictionaryCategoryStore {

const QList<Category>& defaultCategories()
{
    static const QList<Category> categories{
        {QStringLiteral("人名"), QStringLiteral("person.fill")},
        {QStringLiteral("品牌 / 產品"), QStringLiteral("tag.fill")},
        {QStringLiteral("客戶 / 廠商"), QStringLiteral("building.2.fill")},
        {QStringLiteral("技術 / 專業"), QStringLiteral("wrench.fill")},
        {QStringLiteral("地點"), QStringLiteral("map.fill")},
        {QStringLiteral("專案"), QStringLiteral("folder.fill")},
    };
    return categories;
}

QString fallbackIcon()
{
    return QStringLiteral("folder");
}

QString iconFor(const QString& name)
{
    for (const Category& category : defaultCategories()) {
        if (category.name == name)
            return category.icon;
    }
    return fallbackIcon();
}

} // namespace vantu::DictionaryCategoryStore
