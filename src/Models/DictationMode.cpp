#include "Models/DictationMode.h"

#include "Foundation/Clock.h"
#include "Models/AppBinding.h"
#include "Models/URLBinding.h"

namespace vantu {

namespace {

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

} // namespace

const EntityDescription& DictationMode::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("DictationMode"),
        {FieldDescription::uuid(QStringLiteral("id")).unique(),
         FieldDescription::string(QStringLiteral("name")),
         FieldDescription::string(QStringLiteral("customInstructions")),
         FieldDescription::string(QStringLiteral("languageCode")).optional(),
         FieldDescription::string(QStringLiteral("outputLanguage")).optional(),
         FieldDescription::boolean(QStringLiteral("isDefault")),
         FieldDescription::int64(QStringLiteral("sortOrder")),
         FieldDescription::date(QStringLiteral("createdAt")),
         FieldDescription::date(QStringLiteral("updatedAt")),
         FieldDescription::string(QStringLiteral("iconName")).optional(),
         FieldDescription::boolean(QStringLiteral("isEnabled")).defaultValue(true)},
        {{QStringLiteral("appBindings"), QStringLiteral("AppBinding"), QStringLiteral("mode"),
          RelationshipDescription::DeleteRule::Cascade},
         {QStringLiteral("urlBindings"), QStringLiteral("URLBinding"), QStringLiteral("mode"),
          RelationshipDescription::DeleteRule::Cascade}},
        [] { return std::shared_ptr<PersistentModel>(new DictationMode(Blank{})); });
    return entity;
}

DictationMode::DictationMode(const QString& name, const QString& customInstructions,
                             const std::optional<QString>& languageCode, const std::optional<QString>& outputLanguage,
                             bool isDefault, qint64 sortOrder, const std::optional<QString>& iconName, bool isEnabled)
    : PersistentModel(entityDescription())
{
    setId(QUuid::createUuid());
    setName(name);
    setCustomInstructions(customInstructions);
    setLanguageCode(languageCode);
    setOutputLanguage(outputLanguage);
    setIsDefault(isDefault);
    setSortOrder(sortOrder);
    setCreatedAt(Clock::shared().now());
    setUpdatedAt(Clock::shared().now());
    setIconName(iconName);
    setIsEnabled(isEnabled);
}

QList<std::shared_ptr<AppBinding>> DictationMode::appBindings() const
{
    return relatedList<AppBinding>(AppBindingsRelationship);
}

QList<std::shared_ptr<URLBinding>> DictationMode::urlBindings() const
{
    return relatedList<URLBinding>(URLBindingsRelationship);
}

bool DictationMode::isEmpty() const
{
    if (!isBlank(name()))
        return false;
    if (!isBlank(customInstructions()))
        return false;
    if (!appBindings().isEmpty())
        return false;
    return urlBindings().isEmpty();
}

} // namespace vantu
