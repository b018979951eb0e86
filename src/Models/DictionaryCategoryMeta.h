#pragma once

#include "Models/PersistentModel.h"

#include <QDateTime>

namespace vantu {

// Stored facts about one dictionary category. `name` is unique. `isDeleted` is the category's
// tombstone (the row stays so that the deletion reaches sync); it is a stored field, unrelated to
// PersistentModel::isRemoved().
class DictionaryCategoryMeta final : public PersistentModel {
    Q_OBJECT
public:
    enum Field { NameField, OriginalNameField, IconField, IsDeletedField, UpdatedAtField };

    static const EntityDescription& entityDescription();

    // `isDeleted` = false, `updatedAt` = the current time.
    DictionaryCategoryMeta(const QString& name, const std::optional<QString>& originalName, const QString& icon);

    QString name() const { return value(NameField).toString(); }
    void setName(const QString& name) { setValue(NameField, name); }
    std::optional<QString> originalName() const { return optionalString(OriginalNameField); }
    void setOriginalName(const std::optional<QString>& name) { setOptionalString(OriginalNameField, name); }
    QString icon() const { return value(IconField).toString(); }
    void setIcon(const QString& icon) { setValue(IconField, icon); }
    bool isDeleted() const { return value(IsDeletedField).toBool(); }
    void setIsDeleted(bool deleted) { setValue(IsDeletedField, deleted); }
    QDateTime updatedAt() const { return value(UpdatedAtField).toDateTime(); }
    void setUpdatedAt(const QDateTime& date) { setValue(UpdatedAtField, date); }

private:
    explicit DictionaryCategoryMeta(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu
