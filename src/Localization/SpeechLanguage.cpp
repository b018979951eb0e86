#include "Localization/SpeechLanguage.h"

namespace vantu {

namespace {

SpeechLanguage row(const char* code, const char* name)
{
    return {QString::fromUtf8(code), QString::fromUtf8(name)};
}

const QList<SpeechLanguage>& table()
{
    static const QList<SpeechLanguage> languages = {
        row("zh-TW", "繁體中文（台灣）"),
        row("zh-HK", "繁體中文（香港）"),
        row("zh-CN", "简体中文"),
        row("en-US", "English (US)"),
        row("en-GB", "English (UK)"),
        row("pt-BR", "Português (Brasil)"),
        row("pt-PT", "Português (Portugal)"),
        row("es-ES", "Español (España)"),
        row("es-419", "Español (Latinoamérica)"),
        row("fr-FR", "Français (France)"),
        row("fr-CA", "Français (Canada)"),
        row("ja", "日本語"),
        row("ko", "한국어"),
        row("de", "Deutsch"),
        row("af", "Afrikaans"),
        row("ar", "العربية"),
        row("hy", "Հայերեն"),
        row("az", "Azərbaycanca"),
        row("be", "Беларуская"),
        row("bs", "Bosanski"),
        row("bg", "Български"),
        row("ca", "Català"),
        row("hr", "Hrvatski"),
        row("cs", "Čeština"),
        row("da", "Dansk"),
        row("nl", "Nederlands"),
        row("et", "Eesti"),
        row("fi", "Suomi"),
        row("gl", "Galego"),
        row("el", "Ελληνικά"),
        row("he", "עברית"),
        row("hi", "हिन्दी"),
        row("hu", "Magyar"),
        row("is", "Íslenska"),
        row("id", "Bahasa Indonesia"),
        row("it", "Italiano"),
        row("kn", "ಕನ್ನಡ"),
        row("kk", "Қазақша"),
        row("lv", "Latviešu"),
        row("lt", "Lietuvių"),
        row("mk", "Македонски"),
        row("ms", "Bahasa Melayu"),
        row("mr", "मराठी"),
        row("mi", "Te Reo Māori"),
        row("ne", "नेपाली"),
        row("no", "Norsk"),
        row("fa", "فارسی"),
        row("pl", "Polski"),
        row("ro", "Română"),
        row("ru", "Русский"),
        row("sr", "Српски"),
        row("sk", "Slovenčina"),
        row("sl", "Slovenščina"),
        row("sw", "Kiswahili"),
        row("sv", "Svenska"),
        row("tl", "Tagalog"),
        row("ta", "தமிழ்"),
        row("th", "ไทย"),
        row("tr", "Türkçe"),
        row("uk", "Українська"),
        row("ur", "اردو"),
        row("vi", "Tiếng Việt"),
        row("cy", "Cymraeg"),
    };
    return languages;
}

const SpeechLanguage* exactRow(const QString& code)
{
    for (const SpeechLanguage& language : table()) {
        if (language.localeCode == code)
            return &language;
    }
    return nullptr;
}

const SpeechLanguage* firstRowOfFamily(const QString& family)
{
    for (const SpeechLanguage& language : table()) {
        if (SpeechLanguage::family(language.localeCode) == family)
            return &language;
    }
    return nullptr;
}

} // namespace

const QList<SpeechLanguage>& SpeechLanguage::all()
{
    return table();
}

QString SpeechLanguage::family(const QString& code)
{
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    return dash < 0 ? code : code.left(dash);
}

SpeechLanguage SpeechLanguage::find(const QString& code)
{
    if (const SpeechLanguage* exact = exactRow(code))
        return *exact;
    if (const SpeechLanguage* sameFamily = firstRowOfFamily(family(code)))
        return *sameFamily;
    return {code, code};
}

QString SpeechLanguage::localeIdentifier(const QString& code)
{
    if (code == QLatin1String("zh-TW"))
        return QStringLiteral("zh-Hant-TW");
    if (code == QLatin1String("zh-HK"))
        return QStringLiteral("zh-Hant-HK");
    if (code == QLatin1String("zh-CN"))
        return QStringLiteral("zh-Hans");
    if (code == QLatin1String("ja"))
        return QStringLiteral("ja");
    if (code == QLatin1String("ko"))
        return QStringLiteral("ko");
    if (code.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh-Hant");
    return QStringLiteral("en");
}

QLocale SpeechLanguage::locale(const QString& code)
{
    return QLocale(localeIdentifier(code));
}

SpeechLanguage SpeechLanguage::systemDefault()
{
    return systemDefault(QLocale::system());
}

SpeechLanguage SpeechLanguage::systemDefault(const QLocale& systemLocale)
{
    // 1. The locale's identifier with "_" written as "-" (zh_TW → zh-TW).
    QString identifier = systemLocale.name();
    identifier.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (const SpeechLanguage* exact = exactRow(identifier))
        return *exact;

    // 2. The language code. The POSIX "C" locale speaks English, like the POSIX locale elsewhere;
    // a locale without any language falls to Japanese, which the table has.
    QString language;
    switch (systemLocale.language()) {
    case QLocale::AnyLanguage:
        language = QStringLiteral("ja");
        break;
    case QLocale::C:
        language = QStringLiteral("en");
        break;
    default:
        language = QLocale::languageToCode(systemLocale.language());
        break;
    }

    // 3. Language and region (pt, BR → pt-BR).
    if (systemLocale.territory() != QLocale::AnyTerritory) {
        const QString withRegion =
            language + QLatin1Char('-') + QLocale::territoryToCode(systemLocale.territory());
        if (const SpeechLanguage* exact = exactRow(withRegion))
            return *exact;
    }

    // 4. The first row of that language (de_CH → de, es_AR → es-ES).
    if (const SpeechLanguage* sameFamily = firstRowOfFamily(language))
        return *sameFamily;

    // 5. A language the table does not know dictates in English (US).
    return *exactRow(QStringLiteral("en-US"));
}

} // namespace vantu
