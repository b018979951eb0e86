#include "Dictation/OutputValidator.h"

#include "Dictation/Graphemes.h"
#include "Foundation/Log.h"

#include <algorithm>

VANTU_LOGGING_CATEGORY(lcOutputValidator, "OutputValidator")

namespace vantu::OutputValidator {

namespace {

// Fragments of the system prompt in the four prompt languages, and request-field names of a
// language-model interface.
const char* const kLeakagePatterns[] = {
    "語音輸入的文字處理引擎",
    "voice-input text processing engine",
    "音声入力のテキスト処理エンジン",
    "음성 입력 텍스트 처리 엔진",
    "安全規則（不可違反）",
    "Security rules (must not be violated)",
    "セキュリティルール（違反不可）",
    "보안 규칙 (위반 불가)",
    "system_instruction",
    "generationConfig",
    "thinkingBudget",
};

// Markers of formatted or conversational model output.
const char* const kInjectionPatterns[] = {
    "### ", "```", "**Role:", "**System", "As an AI", "I'm an AI", "I cannot", "I apologize", "Sure, here", "Certainly!",
};

constexpr qsizetype kMinimumCap = 2000;
constexpr qsizetype kCapPerInputCharacter = 10;

// Case-insensitive comparison form: canonical composition, then full Unicode lower-casing with no
// locale rules.
QString folded(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toLower();
}

// Every occurrence of `tag` in `text`, found in one left-to-right pass over the original text: a
// tag that only forms once another is removed stays.
QString removeOnePass(const QString& text, const QString& tag)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, from)) {
        result += QStringView(text).mid(from, at - from);
        from = at + tag.size();
    }
    if (from == 0)
        return text;
    result += QStringView(text).mid(from);
    return result;
}

} // namespace

QString sanitizeInput(const QString& text)
{
    QString result = text;
    for (const char* tag : {"<transcript>", "</transcript>", "<screen-context>", "</screen-context>"})
        result = removeOnePass(result, QString::fromLatin1(tag));
    return result.trimmed();
}

bool isSuspicious(const QString& output, const QString& input)
{
    const QString comparable = folded(output);

    for (const char* pattern : kLeakagePatterns) {
        if (comparable.contains(folded(QString::fromUtf8(pattern)))) {
            qCWarning(lcOutputValidator).noquote()
                << QStringLiteral("Output contains leakage pattern: %1").arg(QString::fromUtf8(pattern));
            return true;
        }
    }
    for (const char* pattern : kInjectionPatterns) {
        if (comparable.contains(folded(QString::fromUtf8(pattern)))) {
            qCWarning(lcOutputValidator).noquote()
                << QStringLiteral("Output contains injection pattern: %1").arg(QString::fromUtf8(pattern));
            return true;
        }
    }

    const qsizetype outputLength = Graphemes::count(output);
    const qsizetype cap = std::max(kCapPerInputCharacter * Graphemes::count(input), kMinimumCap);
    if (outputLength > cap) {
        qCWarning(lcOutputValidator).noquote()
            << QStringLiteral("Output exceeds absolute limit: %1 chars vs cap %2").arg(outputLength).arg(cap);
        return true;
    }
    return false;
}

} // namespace vantu::OutputValidator
