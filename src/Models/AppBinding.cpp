#include "Models/AppBinding.h"

#include "Models/DictationMode.h"

namespace vantu {

const EntityDescription& AppBinding::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("AppBinding"),
        {FieldDescription::string(QStringLiteral("bundleID")), FieldDescription::string(QStringLiteral("displayName")),
         FieldDescription::toOne(QStringLiteral("mode"), QStringLiteral("DictationMode"))},
        {}, [] { return std::shared_ptr<PersistentModel>(new AppBinding(Blank{})); });
    return entity;
}

AppBinding::AppBinding(const QString& bundleID, const QString& displayName)
    : PersistentModel(entityDescription())
{
    setBundleID(bundleID);
    setDisplayName(displayName);
}

std::shared_ptr<DictationMode> AppBinding::mode() const
{
    return related<DictationMode>(ModeField);
}

void AppBinding::setMode(const std::shared_ptr<DictationMode>& mode)
{
    setRelatedObject(ModeField, mode);
}

} // namespace vantu
