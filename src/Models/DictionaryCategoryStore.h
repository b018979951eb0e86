#pragma once

#include <QList>
#include <QString>

namespace vantu {

// The built-in dictionary categories.
namespace DictionaryCategoryStore {

struct Category {
    QString name;
    QString icon;
};

// The six built-in categories with their icons, in their fixed order. The names are stored as
// these exact strings.
const QList<Category>& defaultCategories();
// The icon of a category that is not built in.
QString fallbackIcon();
// The icon of a built-in category, or the fallback icon.
QString iconFor(const QString& name);

} // namespace DictionaryCategoryStore
} // namespace vantu
