#pragma once

#include "Dictation/VocabularyGroup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the polish prompt and how they are chosen from the dictation's languages.
//
// Every text exists in four prompt languages, chosen by the language family of a code (its part
// before the first "-"): "zh" → Traditional Chinese, "ja" → Japanese, "ko" → Korean, any other
// family → English. Only the polishing rules distinguish further (zh-TW, zh-HK, zh-CN, en-GB).
// The speech locale is the dictation's speech language; the output locale the mode's output
// language, when it has one. Translation is in force when an output locale is given and its family
// differs from the speech locale's.
//
// Pure functions: no state, callable from any thread.
namespace vantu::PolishPrompts {

// A worked example: the user turn (the raw sample in <transcript> tags) and the assistant's answer.
struct FewShotPair {
    QString user;
    QString assistant;

    friend bool operator==(const FewShotPair&, const FewShotPair&) = default;
};

// The part of a code before its first "-" ("zh-TW" → "zh", "es-419" → "es", "" → "").
QString languageFamily(const QString& code);

bool isTranslation(const QString& locale, const std::optional<QString>& outputLocale);

// The polishing rules: zh-TW, zh-HK, zh-CN and en-GB by exact code, else by family.
QString polishingRules(const QString& locale);

// The plain vocabulary section: "\n\n" + header + the words joined with "、" (zh, ja, ko) or ", ".
QString vocabularySection(const QStringList& words, const QString& locale);

// No groups → ""; one group without category → the plain section; otherwise the guideline header
// followed by one "[category] words" line per group (the group without category labelled "Other"
// in the prompt language).
QString categorizedVocabularySection(const QList<VocabularyGroup>& groups, const QString& locale);

// Engine introduction + role paragraph (custom instructions, trimmed, when present; else the default
// conversion paragraph) + security rules. Logs whether custom instructions are active.
QString systemPrompt(const QString& locale, const std::optional<QString>& customInstructions);
// The same for translation, in the language of the target code.
QString translationSystemPrompt(const QString& targetLocale, const std::optional<QString>& customInstructions);

QString rulesAcknowledgement(const QString& locale);
// The lead-in, the screen text unchanged, then "\n</screen-context>".
QString screenContextMessage(const QString& screenText, const QString& locale);
QString screenContextAcknowledgement(const QString& locale);

// The translation pairs for zh→en, zh→ja, zh→ko, en→zh, en→ja, en→ko, ja→en and ko→en when
// translation is in force; otherwise the plain pairs of the speech locale.
QList<FewShotPair> fewShotExamples(const QString& locale, const std::optional<QString>& outputLocale);
QList<FewShotPair> plainFewShotExamples(const QString& locale);

QString outputLanguageDirective(const QString& outputLocale);
QString outputLanguageAcknowledgement(const QString& outputLocale);

// The reminder header + the trimmed instructions; "" when they trim to nothing.
QString customInstructionsReminder(const QString& customInstructions, const QString& locale);
QString customInstructionsAcknowledgement(const QString& locale);

} // namespace vantu::PolishPrompts
