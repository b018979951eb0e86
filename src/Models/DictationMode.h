#pragma once

#include "Models/PersistentModel.h"

#include <QDateTime>
#include <QUuid>

namespace vantu {

class AppBinding;
class URLBinding;

// One dictation mode with the applications and web sites bound to it. Deleting a mode deletes its
// bindings. Lists tell modes apart by `id` (listIdentity()).
class DictationMode final : public PersistentModel {
    Q_OBJECT
public:
    enum Field {
        IdField, NameField, CustomInstructionsField, LanguageCodeField, OutputLanguageField, IsDefaultField,
        SortOrderField, CreatedAtField, UpdatedAtField, IconNameField, IsEnabledField
    };
    enum Relationship { AppBindingsRelationship, URLBindingsRelationship };

    static const EntityDescription& entityDescription();

    // A new mode: `id` a new random UUID, `createdAt` and `updatedAt` the current time (each read
    // from the clock), no bindings. Not in any context until inserted.
    DictationMode(const QString& name, const QString& customInstructions,
                  const std::optional<QString>& languageCode = std::nullopt,
                  const std::optional<QString>& outputLanguage = std::nullopt, bool isDefault = false,
                  qint64 sortOrder = 0, const std::optional<QString>& iconName = std::nullopt, bool isEnabled = true);

    QUuid id() const { return value(IdField).toUuid(); }
    void setId(const QUuid& id) { setValue(IdField, id); }
    QString name() const { return value(NameField).toString(); }
    void setName(const QString& name) { setValue(NameField, name); }
    QString customInstructions() const { return value(CustomInstructionsField).toString(); }
    void setCustomInstructions(const QString& text) { setValue(CustomInstructionsField, text); }
    std::optional<QString> languageCode() const { return optionalString(LanguageCodeField); }
    void setLanguageCode(const std::optional<QString>& code) { setOptionalString(LanguageCodeField, code); }
    std::optional<QString> outputLanguage() const { return optionalString(OutputLanguageField); }
    void setOutputLanguage(const std::optional<QString>& code) { setOptionalString(OutputLanguageField, code); }
    bool isDefault() const { return value(IsDefaultField).toBool(); }
    void setIsDefault(bool isDefault) { setValue(IsDefaultField, isDefault); }
    qint64 sortOrder() const { return value(SortOrderField).toLongLong(); }
    void setSortOrder(qint64 sortOrder) { setValue(SortOrderField, sortOrder); }
    QDateTime createdAt() const { return value(CreatedAtField).toDateTime(); }
    void setCreatedAt(const QDateTime& date) { setValue(CreatedAtField, date); }
    QDateTime updatedAt() const { return value(UpdatedAtField).toDateTime(); }
    void setUpdatedAt(const QDateTime& date) { setValue(UpdatedAtField, date); }
    std::optional<QString> iconName() const { return optionalString(IconNameField); }
    void setIconName(const std::optional<QString>& name) { setOptionalString(IconNameField, name); }
    bool isEnabled() const { return value(IsEnabledField).toBool(); }
    void setIsEnabled(bool enabled) { setValue(IsEnabledField, enabled); }

    // In the store's order. Attach a binding with AppBinding::setMode / URLBinding::setMode.
    QList<std::shared_ptr<AppBinding>> appBindings() const;
    QList<std::shared_ptr<URLBinding>> urlBindings() const;

    // Whether the mode carries nothing a user entered: name and instructions empty once spaces
    // (Unicode Zs) and tabs are trimmed from both ends (line breaks count as content), and no
    // binding.
    bool isEmpty() const;

    QVariant listIdentity() const override { return id(); }

private:
    explicit DictationMode(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu
