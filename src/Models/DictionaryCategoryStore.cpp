#include "Models/DictionaryCategoryStore.h"

#include "Foundation/Clock.h"
#include "Localization/Localized.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

#include <QHash>

namespace vantu::DictionaryCategoryStore {

namespace {

using Rows = QList<std::shared_ptr<DictionaryCategoryMeta>>;

// Every row in the store's order; none when the fetch fails.
Rows allRows(ModelContext& context)
{
    try {
        return context.fetch<DictionaryCategoryMeta>();
    } catch (const PersistenceError&) {
        return {};
    }
}

std::shared_ptr<DictionaryCategoryMeta> firstNamed(const Rows& rows, const QString& name)
{
    for (const auto& row : rows) {
        if (row->name() == name)
            return row;
    }
    return nullptr;
}

void stamp(DictionaryCategoryMeta& row)
{
    row.setUpdatedAt(Clock::shared().now());
}

// The row of a category that was merged into another: a tombstone that no longer stands for a
// built-in category, so that it hides nothing but its own name.
void retire(DictionaryCategoryMeta& row)
{
    row.setIsDeleted(true);
    row.setOriginalName(std::nullopt);
    stamp(row);
}

} // namespace

const QList<Category>& defaultCategories()
{
    static const QList<Category> categories{
        {QStringLiteral(QT_TRID_NOOP("人名")), QStringLiteral("person.fill")},
        {QStringLiteral(QT_TRID_NOOP("品牌 / 產品")), QStringLiteral("tag.fill")},
        {QStringLiteral(QT_TRID_NOOP("客戶 / 廠商")), QStringLiteral("building.2.fill")},
        {QStringLiteral(QT_TRID_NOOP("技術 / 專業")), QStringLiteral("wrench.fill")},
        {QStringLiteral(QT_TRID_NOOP("地點")), QStringLiteral("map.fill")},
        {QStringLiteral(QT_TRID_NOOP("專案")), QStringLiteral("folder.fill")},
    };
    return categories;
}

QString fallbackIcon()
{
    return QStringLiteral("folder");
}

QString noCategoryIcon()
{
    return QStringLiteral("tray");
}

QString iconFor(const QString& name)
{
    for (const Category& category : defaultCategories()) {
        if (category.name == name)
            return category.icon;
    }
    return fallbackIcon();
}

bool isBuiltInName(const QString& name)
{
    for (const Category& category : defaultCategories()) {
        if (category.name == name)
            return true;
    }
    return false;
}

QString displayName(const QString& category)
{
    return isBuiltInName(category) ? localized(category) : category;
}

QString icon(const std::optional<QString>& category, ModelContext& context)
{
    if (!category)
        return noCategoryIcon();
    for (const auto& row : allRows(context)) {
        if (row->name() == *category && !row->isDeleted())
            return row->icon();
    }
    return iconFor(*category);
}

QSet<QString> deletedCategoryNames(ModelContext& context)
{
    QSet<QString> names;
    for (const auto& row : allRows(context)) {
        if (row->isDeleted())
            names.insert(row->name());
    }
    return names;
}

QStringList defaultCategoryNames(ModelContext& context)
{
    const Rows rows = allRows(context);
    QHash<QString, std::shared_ptr<DictionaryCategoryMeta>> byOriginalName;
    for (const auto& row : rows) {
        if (const auto originalName = row->originalName())
            byOriginalName.insert(*originalName, row);  // the last one met wins
    }
    QStringList names;
    for (const Category& category : defaultCategories()) {
        const auto entry = byOriginalName.value(category.name);
        if (entry) {
            if (!entry->isDeleted())
                names.append(entry->name());
            continue;
        }
        // Rows made by the category migration carry no `originalName`: their deletion is the
        // tombstone flag on the row of the built-in name itself.
        const auto row = firstNamed(rows, category.name);
        if (!row || !row->isDeleted())
            names.append(category.name);
    }
    return names;
}

bool isDefaultCategory(const QString& category, ModelContext& context)
{
    if (isBuiltInName(category))
        return true;
    for (const auto& row : allRows(context)) {
        if (row->name() == category && row->originalName())
            return true;
    }
    return false;
}

bool hasRow(const QString& category, ModelContext& context)
{
    return firstNamed(allRows(context), category) != nullptr;
}

QStringList ownCategoryNames(ModelContext& context)
{
    QStringList names;
    for (const auto& row : allRows(context)) {
        if (!row->isDeleted() && !row->originalName() && !isBuiltInName(row->name()))
            names.append(row->name());
    }
    return names;
}

void renameCategory(const QString& from, const QString& to, ModelContext& context)
{
    if (from == to)
        return;
    const Rows rows = allRows(context);
    const auto source = firstNamed(rows, from);
    const auto target = firstNamed(rows, to);
    if (!target) {
        if (source) {
            source->setName(to);
            stamp(*source);
        }
        return;
    }
    // The name is taken: the row that holds it stays, and the renamed category's row retires.
    target->setIsDeleted(false);
    stamp(*target);
    if (source && !source->isDeleted()) {
        if (const auto originalName = source->originalName()) {
            target->setOriginalName(originalName);
            target->setIcon(source->icon());
        }
        retire(*source);
    }
}

void recordDefaultRename(const QString& from, const QString& to, ModelContext& context)
{
    const Rows rows = allRows(context);
    const auto source = firstNamed(rows, from);
    const auto target = from == to ? nullptr : firstNamed(rows, to);
    if (target) {
        target->setOriginalName(from);
        target->setIcon(iconFor(from));
        target->setIsDeleted(false);
        stamp(*target);
        if (source && !source->isDeleted())
            retire(*source);
        return;
    }
    if (source) {
        source->setName(to);
        stamp(*source);
        return;
    }
    context.insert(std::make_shared<DictionaryCategoryMeta>(to, from, iconFor(from)));
}

void setIcon(const QString& icon, const QString& category, ModelContext& context)
{
    if (const auto row = firstNamed(allRows(context), category)) {
        row->setIcon(icon);
        stamp(*row);
    } else {
        context.insert(std::make_shared<DictionaryCategoryMeta>(category, std::nullopt, icon));
    }
    try {
        context.save();
    } catch (const PersistenceError&) {
        // The change stays pending and goes to the store with the next save that succeeds.
    }
}

void resetIcon(const QString& category, ModelContext& context)
{
    const auto row = firstNamed(allRows(context), category);
    if (!row)
        return;
    QString icon = fallbackIcon();
    if (isBuiltInName(row->name()))
        icon = iconFor(row->name());
    else if (const auto originalName = row->originalName(); originalName && isBuiltInName(*originalName))
        icon = iconFor(*originalName);
    row->setIcon(icon);
    stamp(*row);
}

void markCategoryDeleted(const QString& category, ModelContext& context)
{
    if (const auto row = firstNamed(allRows(context), category)) {
        row->setIsDeleted(true);
        stamp(*row);
        return;
    }
    auto tombstone = std::make_shared<DictionaryCategoryMeta>(category, category, iconFor(category));
    tombstone->setIsDeleted(true);
    context.insert(tombstone);
}

} // namespace vantu::DictionaryCategoryStore
