#include "Localization/Localized.h"

#include "Foundation/SettingsKeys.h"
#include "Localization/SpeechLanguage.h"

#include <QStringList>

namespace vantu {

Bundle localizedBundle()
{
    const QString code = SettingsKeys::speechLanguage.value();
    const SpeechLanguage language = SpeechLanguage::find(code);
    QStringList parts = SpeechLanguage::localeIdentifier(language.localeCode)
                            .split(QLatin1Char('-'), Qt::SkipEmptyParts);
    while (!parts.isEmpty()) {
        if (std::optional<Bundle> bundle = Bundle::open(parts.join(QLatin1Char('-'))))
            return *bundle;
        parts.removeLast();
    }
    return Bundle::main();
}

QString localized(const char* key)
{
    return localized(QString::fromUtf8(key));
}

QString localized(const QString& key)
{
    return localizedBundle().localizedString(key);
}

} // namespace vantu
