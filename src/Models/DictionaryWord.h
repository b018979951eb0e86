#pragma once

#include "Models/PersistentModel.h"

#include <QDateTime>

namespace vantu {

// One term of the personal dictionary. `word` is unique: inserting a stored word updates that row.
// `category` names a category by name (absent or empty = uncategorised).
class DictionaryWord final : public PersistentModel {
    Q_OBJECT
public:
    enum Field { WordField, CategoryField, IsAutoDetectedField, CreatedAtField, UpdatedAtField };

    static const EntityDescription& entityDescription();

    // `createdAt` and `updatedAt` = the current time (each read from the clock).
    DictionaryWord(const QString& word, const std::optional<QString>& category, bool isAutoDetected);

    QString word() const { return value(WordField).toString(); }
    void setWord(const QString& word) { setValue(WordField, word); }
    std::optional<QString> category() const { return optionalString(CategoryField); }
    void setCategory(const std::optional<QString>& category) { setOptionalString(CategoryField, category); }
    bool isAutoDetected() const { return value(IsAutoDetectedField).toBool(); }
    void setIsAutoDetected(bool value) { setValue(IsAutoDetectedField, value); }
    QDateTime createdAt() const { return value(CreatedAtField).toDateTime(); }
    void setCreatedAt(const QDateTime& date) { setValue(CreatedAtField, date); }
    QDateTime updatedAt() const { return value(UpdatedAtField).toDateTime(); }
    void setUpdatedAt(const QDateTime& date) { setValue(UpdatedAtField, date); }

private:
    explicit DictionaryWord(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu
