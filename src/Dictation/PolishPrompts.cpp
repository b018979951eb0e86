#include "Dictation/PolishPrompts.h"

#include "Dictation/Graphemes.h"
#include "Dictation/PolishPromptTexts.h"
#include "Foundation/Log.h"
#include "Localization/SpeechLanguage.h"

VANTU_LOGGING_CATEGORY(lcPolishPrompts, "PolishPrompts")

namespace vantu::PolishPrompts {

namespace {

namespace Texts = PolishPromptTexts;

enum class PromptLanguage { Chinese, Japanese, Korean, English };

PromptLanguage promptLanguage(const QString& code)
{
    const QString family = languageFamily(code);
    if (family == QLatin1String("zh"))
        return PromptLanguage::Chinese;
    if (family == QLatin1String("ja"))
        return PromptLanguage::Japanese;
    if (family == QLatin1String("ko"))
        return PromptLanguage::Korean;
    return PromptLanguage::English;
}

QString pick(const Texts::ByFamily& texts, const QString& code)
{
    switch (promptLanguage(code)) {
    case PromptLanguage::Chinese:
        return QString::fromUtf8(texts.zh);
    case PromptLanguage::Japanese:
        return QString::fromUtf8(texts.ja);
    case PromptLanguage::Korean:
        return QString::fromUtf8(texts.ko);
    case PromptLanguage::English:
        break;
    }
    return QString::fromUtf8(texts.other);
}

QString separator(const QString& locale)
{
    return promptLanguage(locale) == PromptLanguage::English ? QStringLiteral(", ") : QStringLiteral("、");
}

// Custom instructions trimmed of white space and line feeds; absent when nothing is left.
std::optional<QString> trimmedInstructions(const std::optional<QString>& instructions)
{
    if (!instructions)
        return std::nullopt;
    QString trimmed = instructions->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QList<FewShotPair> pairs(std::span<const Texts::Pair> list)
{
    QList<FewShotPair> result;
    result.reserve(static_cast<qsizetype>(list.size()));
    for (const Texts::Pair& pair : list)
        result.append({QString::fromUtf8(pair.user), QString::fromUtf8(pair.assistant)});
    return result;
}

} // namespace

QString languageFamily(const QString& code)
{
    return SpeechLanguage::family(code);
}

bool isTranslation(const QString& locale, const std::optional<QString>& outputLocale)
{
    return outputLocale && languageFamily(*outputLocale) != languageFamily(locale);
}

QString polishingRules(const QString& locale)
{
    const char* rules = nullptr;
    if (locale == QLatin1String("zh-TW"))
        rules = Texts::rulesTraditionalChineseTaiwan;
    else if (locale == QLatin1String("zh-HK"))
        rules = Texts::rulesTraditionalChineseHongKong;
    else if (locale == QLatin1String("zh-CN"))
        rules = Texts::rulesSimplifiedChinese;
    else if (locale == QLatin1String("en-GB"))
        rules = Texts::rulesBritishEnglish;
    else {
        switch (promptLanguage(locale)) {
        case PromptLanguage::Chinese:
            rules = Texts::rulesTraditionalChineseTaiwan;
            break;
        case PromptLanguage::Japanese:
            rules = Texts::rulesJapanese;
            break;
        case PromptLanguage::Korean:
            rules = Texts::rulesKorean;
            break;
        case PromptLanguage::English:
            rules = Texts::rulesEnglish;
            break;
        }
    }
    return QString::fromUtf8(rules);
}

QString vocabularySection(const QStringList& words, const QString& locale)
{
    return pick(Texts::vocabularyHeader, locale) + words.join(separator(locale));
}

QString categorizedVocabularySection(const QList<VocabularyGroup>& groups, const QString& locale)
{
    if (groups.isEmpty())
        return {};
    if (groups.size() == 1 && !groups.first().category)
        return vocabularySection(groups.first().words, locale);

    const QString uncategorized = pick(Texts::uncategorizedLabel, locale);
    const QString wordSeparator = separator(locale);
    QStringList lines;
    lines.reserve(groups.size());
    for (const VocabularyGroup& group : groups) {
        lines.append(QLatin1Char('[') + group.category.value_or(uncategorized) + QStringLiteral("] ")
                     + group.words.join(wordSeparator));
    }
    return pick(Texts::vocabularyGuidelineHeader, locale) + lines.join(QLatin1Char('\n'));
}

QString systemPrompt(const QString& locale, const std::optional<QString>& customInstructions)
{
    const std::optional<QString> instructions = trimmedInstructions(customInstructions);
    QString role;
    if (instructions) {
        qCInfo(lcPolishPrompts).noquote()
            << QStringLiteral("System prompt — locale: %1 | customInstructions ACTIVE: %2")
                   .arg(redacted(locale), redacted(Graphemes::prefix(*instructions, 80)));
        role = pick(Texts::processingModeHeader, locale) + *instructions;
    } else {
        qCInfo(lcPolishPrompts).noquote()
            << QStringLiteral("System prompt — locale: %1 | customInstructions: none").arg(redacted(locale));
        role = pick(Texts::defaultRoleParagraph, locale);
    }
    return pick(Texts::engineIntroduction, locale) + role + pick(Texts::securityRules, locale);
}

QString translationSystemPrompt(const QString& targetLocale, const std::optional<QString>& customInstructions)
{
    const std::optional<QString> instructions = trimmedInstructions(customInstructions);
    const QString role = instructions ? pick(Texts::processingModeHeader, targetLocale) + *instructions
                                            + pick(Texts::outputLanguageNote, targetLocale)
                                      : pick(Texts::conversionAndTranslationParagraph, targetLocale);
    return pick(Texts::translationIntroduction, targetLocale) + role
        + pick(Texts::translationSecurityRules, targetLocale);
}

QString rulesAcknowledgement(const QString& locale)
{
    return pick(Texts::rulesAcknowledgement, locale);
}

QString screenContextMessage(const QString& screenText, const QString& locale)
{
    return pick(Texts::screenContextLeadIn, locale) + screenText + QStringLiteral("\n</screen-context>");
}

QString screenContextAcknowledgement(const QString& locale)
{
    return pick(Texts::screenContextAcknowledgement, locale);
}

QList<FewShotPair> fewShotExamples(const QString& locale, const std::optional<QString>& outputLocale)
{
    if (isTranslation(locale, outputLocale)) {
        // "en" here is the family "en" itself; other families have no translation pairs.
        const QString from = languageFamily(locale);
        const QString to = languageFamily(*outputLocale);
        struct Route {
            const char* from;
            const char* to;
            std::span<const Texts::Pair> pairs;
        };
        const Route routes[] = {
            {"zh", "en", Texts::chineseToEnglish},  {"zh", "ja", Texts::chineseToJapanese},
            {"zh", "ko", Texts::chineseToKorean},   {"en", "zh", Texts::englishToChinese},
            {"en", "ja", Texts::englishToJapanese}, {"en", "ko", Texts::englishToKorean},
            {"ja", "en", Texts::japaneseToEnglish}, {"ko", "en", Texts::koreanToEnglish},
        };
        for (const Route& route : routes) {
            if (from == QLatin1String(route.from) && to == QLatin1String(route.to))
                return pairs(route.pairs);
        }
    }
    return plainFewShotExamples(locale);
}

QList<FewShotPair> plainFewShotExamples(const QString& locale)
{
    switch (promptLanguage(locale)) {
    case PromptLanguage::Chinese:
        return pairs(Texts::plainChinese);
    case PromptLanguage::Japanese:
        return pairs(Texts::plainJapanese);
    case PromptLanguage::Korean:
        return pairs(Texts::plainKorean);
    case PromptLanguage::English:
        break;
    }
    return pairs(Texts::plainEnglish);
}

QString outputLanguageDirective(const QString& outputLocale)
{
    return pick(Texts::outputLanguageDirective, outputLocale);
}

QString outputLanguageAcknowledgement(const QString& outputLocale)
{
    return pick(Texts::outputLanguageAcknowledgement, outputLocale);
}

QString customInstructionsReminder(const QString& customInstructions, const QString& locale)
{
    const QString trimmed = customInstructions.trimmed();
    if (trimmed.isEmpty())
        return {};
    return pick(Texts::customInstructionsReminderHeader, locale) + trimmed;
}

QString customInstructionsAcknowledgement(const QString& locale)
{
    return pick(Texts::customInstructionsAcknowledgement, locale);
}

} // namespace vantu::PolishPrompts
