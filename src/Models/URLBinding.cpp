#include "Models/URLBinding.h"

#include "Models/DictationMode.h"

namespace vantu {

const EntityDescription& URLBinding::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("URLBinding"),
        {FieldDescription::string(QStringLiteral("pattern")),
         FieldDescription::toOne(QStringLiteral("mode"), QStringLiteral("DictationMode"))},
        {}, [] { return std::shared_ptr<PersistentModel>(new URLBinding(Blank{})); });
    return entity;
}

URLBinding::URLBinding(const QString& pattern)
    : PersistentModel(entityDescription())
{
    setPattern(pattern);
}

std::shared_ptr<DictationMode> URLBinding::mode() const
{
    return related<DictationMode>(ModeField);
}

void URLBinding::setMode(const std::shared_ptr<DictationMode>& mode)
{
    setRelatedObject(ModeField, mode);
}

} // namespace vantu
