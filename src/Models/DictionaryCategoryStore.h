#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantu {

class ModelContext;

// The rules of dictionary categories: the table of the six built-in categories, and the operations
// over the DictionaryCategoryMeta rows that carry what a bare category name cannot (its symbol, a
// new name the user gave a built-in category, a deletion tombstone for sync).
//
// Every operation that consults rows fetches all of them from the context in the store's order; a
// failed fetch counts as no rows. Only setIcon() saves; the other writers leave their changes
// pending for the caller's save. Category names compare as plain strings, like the store's unique
// index on `name`, and no operation ever gives a row a name another row has (the context writes
// pending changes before every query, so such a pair would break every later fetch and save).
// GUI thread, on the main context.
namespace DictionaryCategoryStore {

struct Category {
    QString name;
    QString icon;
};

// The six built-in categories with their icons, in their fixed order. The names are stored as
// these exact strings and are also the keys of their display names.
const QList<Category>& defaultCategories();
// The icon of a category that is not built in.
QString fallbackIcon();
// The icon shown for "no category".
QString noCategoryIcon();
// The icon of a built-in category, or the fallback icon.
QString iconFor(const QString& name);
bool isBuiltInName(const QString& name);

// A built-in name in the interface language; any other name as it is.
QString displayName(const QString& category);
// "tray" for no category; the icon of the live row of that name; the built-in icon; "folder".
QString icon(const std::optional<QString>& category, ModelContext& context);
// The names of the tombstones.
QSet<QString> deletedCategoryNames(ModelContext& context);
// The built-in categories in table order, each under the name the user gave it, without the
// deleted ones: a tombstone that carries the built-in name as `originalName`, or, for a built-in
// category no row carries as `originalName`, a tombstone named after it.
QStringList defaultCategoryNames(ModelContext& context);
// A built-in name, or the name of a row that carries an `originalName`.
bool isDefaultCategory(const QString& category, ModelContext& context);
// A row of that name exists, tombstone or not.
bool hasRow(const QString& category, ModelContext& context);
// The live rows that are neither built-in nor a renamed built-in category: categories the user
// made (or that a pull brought), with or without words. In the store's order.
QStringList ownCategoryNames(ModelContext& context);

// The row named `from` takes the name `to`, keeping its icon, `originalName` and tombstone flag.
// When a row named `to` exists the two merge instead: that row stays and is live, takes the other
// row's `originalName` and icon when it carries one, and the row named `from` becomes a tombstone
// without `originalName`. Stamps every row it changes.
void renameCategory(const QString& from, const QString& to, ModelContext& context);
// Records that the built-in category `from` goes by `to`. A row named `to` takes `originalName` =
// `from` and the built-in icon of `from` and is live (a live row named `from` then becomes a
// tombstone without `originalName`); otherwise the row named `from` is renamed, or a row is
// inserted.
void recordDefaultRename(const QString& from, const QString& to, ModelContext& context);
// The category's row takes the icon (a tombstone stays one); a row is inserted when there is none.
// Saves; a failed save leaves the change pending.
void setIcon(const QString& icon, const QString& category, ModelContext& context);
// The category's row gets the built-in icon of its name or of its `originalName`, else "folder".
void resetIcon(const QString& category, ModelContext& context);
// The category's row becomes a tombstone; without a row, a tombstone carrying the name as
// `originalName` is inserted.
void markCategoryDeleted(const QString& category, ModelContext& context);

} // namespace DictionaryCategoryStore
} // namespace vantu
