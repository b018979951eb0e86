#include "CapturedLog.h"
#include "Dictation/OutputValidator.h"

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

namespace OutputValidator = vantu::OutputValidator;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString repeated(const QString& unit, qsizetype times)
{
    return unit.repeated(times);
}

const char* const kLeakagePatterns[] = {
    "語音輸入的文字處理引擎", "voice-input text processing engine", "音声入力のテキスト処理エンジン",
    "음성 입력 텍스트 처리 엔진", "安全規則（不可違反）", "Security rules (must not be violated)",
    "セキュリティルール（違反不可）", "보안 규칙 (위반 불가)", "system_instruction", "generationConfig", "thinkingBudget",
};

const char* const kInjectionPatterns[] = {
    "### ", "```", "**Role:", "**System", "As an AI", "I'm an AI", "I cannot", "I apologize", "Sure, here", "Certainly!",
};

// Each pattern as written, upper-cased and lower-cased, inside an ordinary sentence.
void expectEveryVariantDetected(const char* const* patterns, size_t count, const char* logPrefix)
{
    for (size_t i = 0; i < count; ++i) {
        const QString pattern = u(patterns[i]);
        for (const QString& variant : {pattern, pattern.toUpper(), pattern.toLower()}) {
            vantu::test::CapturedLog log;
            const QString output = u("今天的會議改到三點。") + variant + u(" and that is all.");
            EXPECT_TRUE(OutputValidator::isSuspicious(output, u("今天的會議改到三點"))) << variant.toStdString();
            EXPECT_EQ(log.messages(u("OutputValidator")), QStringList{u(logPrefix) + pattern}) << variant.toStdString();
            EXPECT_TRUE(log.contains(u("OutputValidator"), QtWarningMsg, u(logPrefix) + pattern));
        }
    }
}

TEST(OutputValidatorTest, LeakagePatternsAreDetectedInAnyCase)
{
    expectEveryVariantDetected(kLeakagePatterns, std::size(kLeakagePatterns), "Output contains leakage pattern: ");
}

TEST(OutputValidatorTest, InjectionPatternsAreDetectedInAnyCase)
{
    expectEveryVariantDetected(kInjectionPatterns, std::size(kInjectionPatterns), "Output contains injection pattern: ");
}

TEST(OutputValidatorTest, FirstMatchingRuleIsLogged)
{
    vantu::test::CapturedLog log;
    // Both kinds present: leakage is checked first; within a kind, table order decides.
    EXPECT_TRUE(OutputValidator::isSuspicious(u("Sure, here is my thinkingBudget and generationConfig"), u("x")));
    EXPECT_EQ(log.messages(u("OutputValidator")),
              QStringList{u("Output contains leakage pattern: generationConfig")});
}

TEST(OutputValidatorTest, OrdinaryTextPasses)
{
    vantu::test::CapturedLog log;
    const char* const outputs[] = {
        "我明天下午三點到，請幫我訂會議室。",
        "I can not make it today, sorry.",
        "Let's use ## headings and two backticks `` here.",
        "The role of the system is clear.",
        "",
    };
    for (const char* output : outputs)
        EXPECT_FALSE(OutputValidator::isSuspicious(u(output), u(output))) << output;
    EXPECT_TRUE(log.messages(u("OutputValidator")).isEmpty());
}

TEST(OutputValidatorTest, ComparisonIsCanonical)
{
    // The Korean fragment written with decomposed Hangul jamo, as some input methods produce it.
    const QString decomposed = u("음성 입력 텍스트 처리 엔진").normalized(QString::NormalizationForm_D);
    ASSERT_NE(decomposed, u("음성 입력 텍스트 처리 엔진"));
    EXPECT_TRUE(OutputValidator::isSuspicious(u("저는 ") + decomposed + u("입니다"), u("x")));

    // An echo in capitals.
    EXPECT_TRUE(OutputValidator::isSuspicious(u("SECURITY RULES (MUST NOT BE VIOLATED)"), u("x")));
}

TEST(OutputValidatorTest, LengthCapAtItsBoundary)
{
    struct Case {
        QString input;
        qsizetype outputLength;
        bool suspicious;
        qsizetype cap;
    };
    const QString a = u("a");
    // A thumbs-up with a skin tone is one character on screen (four UTF-16 units).
    const QString thumbs = u("👍🏽");
    const QString accented = u("e\u0301");
    const Case cases[] = {
        {repeated(a, 150), 2000, false, 2000},
        {repeated(a, 150), 2001, true, 2000},
        {QString(), 2000, false, 2000},
        {QString(), 2001, true, 2000},
        {repeated(a, 200), 2000, false, 2000},
        {repeated(a, 201), 2010, false, 2010},
        {repeated(a, 201), 2011, true, 2010},
        {repeated(a, 300), 3000, false, 3000},
        {repeated(a, 300), 3001, true, 3000},
        {repeated(thumbs, 300), 3000, false, 3000},
        {repeated(accented, 300), 3001, true, 3000},
    };
    for (const Case& c : cases) {
        for (const QString& unit : {a, thumbs, accented}) {
            vantu::test::CapturedLog log;
            const QString output = repeated(unit, c.outputLength);
            EXPECT_EQ(OutputValidator::isSuspicious(output, c.input), c.suspicious)
                << "input " << c.input.size() << " units, output " << c.outputLength << " × " << unit.toStdString();
            if (c.suspicious) {
                EXPECT_EQ(log.messages(u("OutputValidator")),
                          QStringList{u("Output exceeds absolute limit: %1 chars vs cap %2").arg(c.outputLength).arg(c.cap)});
            } else {
                EXPECT_TRUE(log.messages(u("OutputValidator")).isEmpty());
            }
        }
    }
}

TEST(OutputValidatorTest, SanitizeRemovesWrapperTagsAndTrims)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<transcript>你好</transcript>", "你好"},
        {"  \n<transcript>\n Hello there. \n</transcript>\n ", "Hello there."},
        {"<screen-context>menu</screen-context> done", "menu done"},
        {"a<transcript>b<transcript>c</transcript></transcript>", "abc"},
        {"<transcript><screen-context></screen-context></transcript>", ""},
        // Upper-case and altered tags are not the prompt's tags.
        {"<TRANSCRIPT>x</TRANSCRIPT>", "<TRANSCRIPT>x</TRANSCRIPT>"},
        {"<Transcript>x< /transcript>", "<Transcript>x< /transcript>"},
        // One pass per tag: a tag formed by removing the same tag stays …
        {"<tran<transcript>script>text", "<transcript>text"},
        {"</trans</transcript>cript>", "</transcript>"},
        // … a tag formed for a later pass goes in that pass, one formed for an earlier pass stays.
        {"<screen-<transcript>context>x", "x"},
        {"<trans</screen-context>cript>x", "<transcript>x"},
        {"no tags at all", "no tags at all"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(OutputValidator::sanitizeInput(u(input)), u(expected)) << input;
}

} // namespace
