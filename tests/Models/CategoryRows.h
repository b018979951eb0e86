#pragma once

// DictionaryCategoryMeta rows as plain values, for comparing what a store file holds.
#include "Models/DictionaryCategoryMeta.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"

#include <QList>
#include <QString>
#include <optional>
#include <ostream>

namespace vantu::test {

struct CategoryRow {
    QString name;
    std::optional<QString> originalName;
    QString icon;
    bool isDeleted = false;
    friend bool operator==(const CategoryRow&, const CategoryRow&) = default;
};

inline void PrintTo(const CategoryRow& row, std::ostream* os)
{
    *os << "{" << row.name.toStdString() << ", " << (row.originalName ? row.originalName->toStdString() : "∅") << ", "
        << row.icon.toStdString() << (row.isDeleted ? ", deleted}" : "}");
}

// The rows in the store's order, read by a context of their own: what is saved, without the main
// context's pending changes.
inline QList<CategoryRow> storedCategoryRows(ModelContainer& container)
{
    auto reader = container.makeContext();
    QList<CategoryRow> rows;
    for (const auto& meta : reader->fetch<DictionaryCategoryMeta>())
        rows.append({meta->name(), meta->originalName(), meta->icon(), meta->isDeleted()});
    return rows;
}

} // namespace vantu::test
