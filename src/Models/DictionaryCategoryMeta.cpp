#include "Models/DictionaryCategoryMeta.h"

#include "Foundation/Clock.h"

namespace vantu {

const EntityDescription& DictionaryCategoryMeta::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("DictionaryCategoryMeta"),
        {FieldDescription::string(QStringLiteral("name")).unique(),
         FieldDescription::string(QStringLiteral("originalName")).optional(),
         FieldDescription::string(QStringLiteral("icon")),
         FieldDescription::boolean(QStringLiteral("isDeleted")).defaultValue(false),
         FieldDescription::date(QStringLiteral("updatedAt")).defaultNow()},
        {}, [] { return std::shared_ptr<PersistentModel>(new DictionaryCategoryMeta(Blank{})); });
    return entity;
}

DictionaryCategoryMeta::DictionaryCategoryMeta(const QString& name, const std::optional<QString>& originalName,
                                               const QString& icon)
    : PersistentModel(entityDescription())
{
    setName(name);
    setOriginalName(originalName);
    setIcon(icon);
    setIsDeleted(false);
    setUpdatedAt(Clock::shared().now());
}

} // namespace vantu
