#include "CapturedLog.h"
#include "Dictation/PolishPrompts.h"
#include "Foundation/Log.h"

#include <gtest/gtest.h>

#include <QSet>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Private values are shown in this test's log, so that the logged text itself can be checked.
const bool kShowPrivateValues = qputenv("VANTU_LOG_PRIVATE", "1");

namespace PolishPrompts = vantu::PolishPrompts;
using vantu::VocabularyGroup;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

qsizetype utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

TEST(PolishPromptsTest, EnglishRulesAreExact)
{
    const QString rules = PolishPrompts::polishingRules(u("en-US"));
    const QStringList lines = rules.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 30);
    EXPECT_EQ(utf8Size(rules), 1972);
    EXPECT_FALSE(rules.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(lines[0], u("Polishing rules (by priority):"));
    EXPECT_EQ(lines[3], u("Speech recognition produces many errors. Infer the speaker's true intent from context — do not "
                          "copy verbatim."));
    EXPECT_EQ(lines[9], u("- When a word doesn't make sense in context, consider whether it's a misrecognized phonetic "
                          "rendering of an English word (e.g. \"the button should Harvard to appear\" — \"Harvard\" makes "
                          "no sense with buttons, restore to \"hover\")"));
    EXPECT_EQ(lines[29], u("- Prefer shorter paragraphs over one long block"));

    const QString british = PolishPrompts::polishingRules(u("en-GB"));
    const QStringList britishLines = british.split(QLatin1Char('\n'));
    EXPECT_EQ(britishLines.size(), 32);
    EXPECT_EQ(utf8Size(british), 2114);
    EXPECT_EQ(britishLines[7], u("- Use proper capitalisation for technical terms and proper nouns (macOS, GitHub, API)"));
    EXPECT_EQ(britishLines.mid(21, 6), QStringList({
        u("- Use British English spelling conventions (colour, organisation, centre, analyse, programme)"),
        u("- Standard punctuation (full stops, commas, semicolons)"),
        u("- Use Arabic numerals for specific numbers"),
        u("- Currency: use £ for pounds sterling, $ for US dollars"),
        u("- Date format: DD/MM/YYYY"),
        lines[24],
    }));
    EXPECT_TRUE(britishLines[9].contains(u("misrecognised")));
    EXPECT_TRUE(britishLines[13].contains(u("artefacts")));
    // Apart from the named changes the two variants are the same text.
    EXPECT_EQ(britishLines.mid(27), lines.mid(25));
    EXPECT_EQ(britishLines.mid(0, 7), lines.mid(0, 7));
}

TEST(PolishPromptsTest, RulesAreChosenByExactCodeThenFamily)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "en-US"}, {"de", "en-US"},    {"xx", "en-US"},    {"", "en-US"},     {"fr-CA", "en-US"},
        {"en-AU", "en-US"}, {"en-GB", "en-GB"}, {"zh-TW", "zh-TW"}, {"zh-SG", "zh-TW"}, {"zh", "zh-TW"},
        {"zh-HK", "zh-HK"}, {"zh-CN", "zh-CN"}, {"ja", "ja"},       {"ja-JP", "ja"},    {"ko", "ko"},
        {"ko-KR", "ko"},    {"ZH-TW", "en-US"},
    };
    for (const auto& [code, variant] : cases)
        EXPECT_EQ(PolishPrompts::polishingRules(u(code)), PolishPrompts::polishingRules(u(variant))) << code;

    // The seven variants are distinct texts.
    QSet<QString> variants;
    for (const char* code : {"en-US", "en-GB", "zh-TW", "zh-HK", "zh-CN", "ja", "ko"})
        variants.insert(PolishPrompts::polishingRules(u(code)));
    EXPECT_EQ(variants.size(), 7);
}

TEST(PolishPromptsTest, EveryRulesVariantHasItsTitleAndFourSections)
{
    struct Variant {
        const char* code;
        const char* title;
        const char* sections[4];
    };
    const Variant variants[] = {
        {"en-US", "Polishing rules (by priority):",
         {"1. Semantic restoration (highest priority)", "2. Spoken-to-written cleanup (core)", "3. Formatting",
          "4. Structure"}},
        {"en-GB", "Polishing rules (by priority):",
         {"1. Semantic restoration (highest priority)", "2. Spoken-to-written cleanup (core)", "3. Formatting",
          "4. Structure"}},
        {"zh-TW", "潤飾規則（依優先順序）：", {"一、語意還原（最高優先）", "二、口語整理（核心）", "三、排版", "四、結構"}},
        {"zh-HK", "潤飾規則（依優先順序）：", {"一、語意還原（最高優先）", "二、口語整理（核心）", "三、排版", "四、結構"}},
        {"zh-CN", "润色规则（按优先顺序）：", {"一、语义还原（最高优先）", "二、口语整理（核心）", "三、排版", "四、结构"}},
        {"ja", "整形ルール（優先順位順）：", {"1. 意味の復元（最優先）", "2. 話し言葉の整理（核心）", "3. 書式", "4. 構成"}},
        {"ko", "교정 규칙 (우선순위순):", {"1. 의미 복원 (최우선)", "2. 구어체 정리 (핵심)", "3. 서식", "4. 구조"}},
    };
    for (const Variant& variant : variants) {
        const QString rules = PolishPrompts::polishingRules(u(variant.code));
        // Title, then the four sections, separated by one empty line each.
        const QStringList blocks = rules.split(u("\n\n"));
        ASSERT_EQ(blocks.size(), 5) << variant.code;
        EXPECT_EQ(blocks[0], u(variant.title)) << variant.code;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(blocks[i + 1].startsWith(u(variant.sections[i]) + QLatin1Char('\n')))
                << variant.code << " section " << i + 1;
        }
        EXPECT_FALSE(rules.endsWith(QLatin1Char('\n'))) << variant.code;
        EXPECT_FALSE(rules.contains(u("\n\n\n"))) << variant.code;
    }

    // The variants' own fragments.
    const QString taiwan = PolishPrompts::polishingRules(u("zh-TW"));
    EXPECT_TRUE(taiwan.contains(u("嗯、那個、就是說、然後就是、對啊、的話")));
    EXPECT_TRUE(taiwan.contains(u("（，。、；：「」！？）")));
    EXPECT_TRUE(taiwan.contains(u("NT$")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("zh-HK")).contains(u("嗯、嗰個、即係、咁即係、係啦")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("zh-HK")).contains(u("港幣 → HK$、美金 → US$")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("zh-HK")).contains(u("軟件、數據、網絡、程序、硬盤、U 盤")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("zh-CN")).contains(u("人民币 → ¥、美元 → $")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("zh-CN")).contains(u("使用大陆用语（软件、数据、网络、程序、硬盘、U 盘）")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("ja")).contains(u("えーと、あの、まあ、なんか、っていうか")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("ko")).contains(u("음, 그러니까, 뭐랄까, 있잖아, 그래서 뭐냐면")));
    EXPECT_TRUE(PolishPrompts::polishingRules(u("ko")).contains(u("원 → ₩, 달러 → $")));
}

TEST(PolishPromptsTest, LanguageFamilyAndTranslation)
{
    EXPECT_EQ(PolishPrompts::languageFamily(u("es-419")), u("es"));
    EXPECT_EQ(PolishPrompts::languageFamily(u("ko")), u("ko"));
    EXPECT_EQ(PolishPrompts::languageFamily(u("")), u(""));

    struct Case {
        const char* locale;
        std::optional<QString> output;
        bool translating;
    };
    const Case cases[] = {
        {"zh-TW", std::nullopt, false}, {"zh-TW", u("zh-CN"), false}, {"en-US", u("en-GB"), false},
        {"zh-TW", u("en-US"), true},    {"zh-TW", u("de"), true},     {"de", u("fr-FR"), true},
        {"ja", u("ja"), false},         {"ko", u(""), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolishPrompts::isTranslation(u(c.locale), c.output), c.translating) << c.locale;
}

TEST(PolishPromptsTest, VocabularySectionHeadersAndSeparators)
{
    const QStringList words = {u("Vantu"), u("Kubernetes"), u("小籠包")};
    const std::pair<const char*, const char*> cases[] = {
        {"zh-TW", "\n\n使用者自訂詞彙（語音辨識常見錯字的正確寫法，優先用這些詞替換發音相近的錯誤辨識）：Vantu、Kubernetes、小籠包"},
        {"zh-CN", "\n\n使用者自訂詞彙（語音辨識常見錯字的正確寫法，優先用這些詞替換發音相近的錯誤辨識）：Vantu、Kubernetes、小籠包"},
        {"ja", "\n\nユーザー指定語彙（音声認識の誤変換を修正する際に優先使用）：Vantu、Kubernetes、小籠包"},
        {"ko", "\n\n사용자 지정 어휘 (음성 인식 오류를 수정할 때 우선 사용할 올바른 표기): Vantu、Kubernetes、小籠包"},
        {"en-US", "\n\nUser-defined vocabulary (preferred spellings to replace similar-sounding misrecognitions): Vantu, Kubernetes, 小籠包"},
        {"de", "\n\nUser-defined vocabulary (preferred spellings to replace similar-sounding misrecognitions): Vantu, Kubernetes, 小籠包"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(PolishPrompts::vocabularySection(words, u(locale)), u(expected)) << locale;

    EXPECT_EQ(PolishPrompts::vocabularySection({}, u("en-US")),
              u("\n\nUser-defined vocabulary (preferred spellings to replace similar-sounding misrecognitions): "));
}

TEST(PolishPromptsTest, CategorizedVocabularySection)
{
    // No groups: nothing; one group without category: exactly the plain section.
    EXPECT_EQ(PolishPrompts::categorizedVocabularySection({}, u("zh-TW")), QString());
    const VocabularyGroup plain{std::nullopt, {u("Vercel"), u("Cursor")}};
    for (const char* locale : {"zh-TW", "ja", "ko", "en-US"}) {
        EXPECT_EQ(PolishPrompts::categorizedVocabularySection({plain}, u(locale)),
                  PolishPrompts::vocabularySection(plain.words, u(locale)))
            << locale;
    }

    struct Case {
        const char* locale;
        const char* lastHeaderLine;
        const char* lines;
    };
    const QList<VocabularyGroup> groups = {
        {u("Tech"), {u("Vercel"), u("Cursor")}},
        {std::nullopt, {u("Jason")}},
        {u("Empty"), {}},
    };
    const Case cases[] = {
        {"zh-TW", "字典：", "[Tech] Vercel、Cursor\n[其他] Jason\n[Empty] "},
        {"zh-HK", "字典：", "[Tech] Vercel、Cursor\n[其他] Jason\n[Empty] "},
        {"ja", "辞書：", "[Tech] Vercel、Cursor\n[その他] Jason\n[Empty] "},
        {"ko", "사전:", "[Tech] Vercel、Cursor\n[기타] Jason\n[Empty] "},
        {"en-US", "Dictionary:", "[Tech] Vercel, Cursor\n[Other] Jason\n[Empty] "},
        {"fr-FR", "Dictionary:", "[Tech] Vercel, Cursor\n[Other] Jason\n[Empty] "},
    };
    for (const Case& c : cases) {
        const QString section = PolishPrompts::categorizedVocabularySection(groups, u(c.locale));
        const QString suffix = u(c.lastHeaderLine) + QLatin1Char('\n') + u(c.lines);
        EXPECT_TRUE(section.startsWith(u("\n\n"))) << c.locale;
        EXPECT_TRUE(section.endsWith(suffix)) << c.locale << ": " << section.toStdString();
        EXPECT_TRUE(section.contains(u("**"))) << c.locale;  // the three signals
    }

    // A single group with a category: the guideline header and one bracketed line.
    const QString single =
        PolishPrompts::categorizedVocabularySection({{u("人名"), {u("阿傑"), u("小美")}}}, u("zh-TW"));
    EXPECT_TRUE(single.startsWith(u("\n\n使用者自訂詞彙（語音辨識常見誤辨識的修正提示）：\n")));
    EXPECT_TRUE(single.endsWith(u("\n字典：\n[人名] 阿傑、小美")));
    EXPECT_TRUE(single.contains(u("套件")));
    EXPECT_TRUE(single.contains(u("MCP")));

    // The English guideline header, exactly as sent.
    const QString english = PolishPrompts::categorizedVocabularySection({{u("X"), {}}}, u("en-US"));
    const QString header = english.left(english.size() - u("[X] ").size());
    EXPECT_EQ(utf8Size(header), 993);
    const QStringList headerLines = header.mid(2).split(QLatin1Char('\n'));
    ASSERT_EQ(headerLines.size(), 14);  // 13 lines and the final line feed
    EXPECT_EQ(headerLines[0], u("User-defined vocabulary (hints for correcting common speech recognition errors):"));
    EXPECT_EQ(headerLines[2], u("⚠️ Replacement guidelines (priority order):"));
    EXPECT_EQ(headerLines[8], u("- \"deploy to Fursal, Tokyo region\" + technical context → change to \"deploy to Vercel, "
                                "Tokyo region\" ✓"));
    EXPECT_EQ(headerLines[10], u("- \"my car is for sale\" + sales context → keep \"for sale\" ✗ (don't change to Vercel)"));
    EXPECT_EQ(headerLines[12], u("Dictionary:"));
    EXPECT_EQ(headerLines[13], QString());
}

TEST(PolishPromptsTest, FewShotSelection)
{
    struct Case {
        const char* locale;
        std::optional<QString> output;
        qsizetype count;
        const char* firstAssistant;
    };
    const Case cases[] = {
        {"zh-TW", std::nullopt, 5, "繼續你的任務"},
        {"zh-CN", std::nullopt, 5, "繼續你的任務"},
        {"ja", std::nullopt, 2, "タスクを続けて"},
        {"ko", std::nullopt, 2, "작업 계속해"},
        {"en-US", std::nullopt, 2, "Continue your task."},
        {"de", std::nullopt, 2, "Continue your task."},
        {"zh-TW", u("en-US"), 4, "Help me check this information."},
        {"zh-HK", u("ja"), 3, "この資料を確認してください。"},
        {"zh-TW", u("ko"), 3, "이 자료를 확인해 주세요."},
        {"en-GB", u("zh-TW"), 3, "可以幫我確認一下嗎？"},
        {"en-US", u("ja"), 2, "これを確認していただけますか？"},
        {"en-US", u("ko"), 2, "이거 확인해 주실 수 있나요?"},
        {"ja", u("en-US"), 2, "Please check this material."},
        {"ko", u("en-GB"), 2, "Please check this material."},
        // No pair list for these routes: the plain pairs of the speech language.
        {"zh-TW", u("de"), 5, "繼續你的任務"},
        {"de", u("zh-TW"), 2, "Continue your task."},
        {"ja", u("ko"), 2, "タスクを続けて"},
        {"en-US", u("fr-FR"), 2, "Continue your task."},
        // Same family: no translation.
        {"en-US", u("en-GB"), 2, "Continue your task."},
        {"zh-TW", u("zh-CN"), 5, "繼續你的任務"},
    };
    for (const Case& c : cases) {
        const QList<PolishPrompts::FewShotPair> pairs = PolishPrompts::fewShotExamples(u(c.locale), c.output);
        ASSERT_EQ(pairs.size(), c.count) << c.locale << " → " << c.output.value_or(u("none")).toStdString();
        EXPECT_EQ(pairs.first().assistant, u(c.firstAssistant)) << c.locale;
        for (const PolishPrompts::FewShotPair& pair : pairs) {
            EXPECT_TRUE(pair.user.startsWith(u("<transcript>"))) << pair.user.toStdString();
            EXPECT_TRUE(pair.user.endsWith(u("</transcript>"))) << pair.user.toStdString();
        }
    }

    const QList<PolishPrompts::FewShotPair> english = PolishPrompts::plainFewShotExamples(u("en-US"));
    ASSERT_EQ(english.size(), 2);
    EXPECT_EQ(english[1].user, u("<transcript>I want to check um like which one I should use sorry let me start over "
                                 "when I was setting up the hotkey I pressed F2 and nothing happened why is that"
                                 "</transcript>"));
    EXPECT_EQ(english[1].assistant, u("When I was setting up the hotkey, I pressed F2 and nothing happened. Why is that?"));
}

TEST(PolishPromptsTest, OutputLanguageTextsFollowTheOutputFamily)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"zh-CN", "⚠️ 輸出語言：繁體中文。不論輸入是哪種語言，最終輸出必須是繁體中文。如果輸入是其他語言，先翻譯後潤飾。",
         "了解，最終輸出將使用繁體中文。"},
        {"ja", "⚠️ 出力言語：日本語。入力がどの言語であっても、最終出力は必ず日本語にしてください。他言語の場合は、まず日本語に翻訳してから整形してください。",
         "了解しました。最終出力は日本語で出力します。"},
        {"ko", "⚠️ 출력 언어: 한국어. 입력이 어떤 언어이든, 최종 출력은 반드시 한국어여야 합니다. 다른 언어인 경우 먼저 한국어로 번역한 후 다듬어주세요.",
         "알겠습니다. 최종 출력은 한국어로 하겠습니다."},
        {"de", "⚠️ OUTPUT LANGUAGE: English. Regardless of the input language, the final output MUST be in English. If the "
               "input is in another language, translate to English first, then polish.",
         "Understood. The final output will be in English."},
    };
    for (const auto& [output, directive, acknowledgement] : cases) {
        EXPECT_EQ(PolishPrompts::outputLanguageDirective(u(output)), u(directive)) << output;
        EXPECT_EQ(PolishPrompts::outputLanguageAcknowledgement(u(output)), u(acknowledgement)) << output;
    }
}

TEST(PolishPromptsTest, CustomInstructionsReminderIsTrimmed)
{
    EXPECT_EQ(PolishPrompts::customInstructionsReminder(u("  \n 用條列式 \n"), u("zh-TW")),
              u("⚠️ 最重要提醒：以下是使用者的自訂指令，優先於所有其他規則。務必嚴格遵守：\n用條列式"));
    EXPECT_EQ(PolishPrompts::customInstructionsReminder(u("Use bullets"), u("en-US")),
              u("⚠️ CRITICAL REMINDER: The following are the user's custom instructions. They override ALL other "
                "rules. Strictly follow them:\nUse bullets"));
    for (const char* blank : {"", " ", "\n\n", " \t\n "})
        EXPECT_EQ(PolishPrompts::customInstructionsReminder(u(blank), u("ja")), QString()) << '"' << blank << '"';
}

TEST(PolishPromptsTest, SystemPromptLogsWhetherCustomInstructionsAreActive)
{
    ASSERT_TRUE(kShowPrivateValues && vantu::logPrivateValues());
    vantu::test::CapturedLog log;

    PolishPrompts::systemPrompt(u("zh-TW"), std::nullopt);
    PolishPrompts::systemPrompt(u("ja"), u(" \n "));
    // 90 characters, one of them an emoji with a skin tone: the log shows the first 80.
    const QString instructions = u("👍🏽") + QString(89, QLatin1Char('a'));
    PolishPrompts::systemPrompt(u("en-US"), u("\n") + instructions + u("  "));
    PolishPrompts::translationSystemPrompt(u("en-US"), instructions);

    const QStringList lines = log.messages(u("PolishPrompts"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u("System prompt — locale: zh-TW | customInstructions: none"));
    EXPECT_EQ(lines[1], u("System prompt — locale: ja | customInstructions: none"));
    EXPECT_EQ(lines[2], u("System prompt — locale: en-US | customInstructions ACTIVE: ") + instructions.left(4 + 79));
    EXPECT_TRUE(log.contains(u("PolishPrompts"), QtInfoMsg, lines[0]));
}

} // namespace
