#pragma once

#include <span>

// The constant texts of the polish prompt, as UTF-8. PolishPrompts chooses among them.
namespace vantu::PolishPromptTexts {

// One text per prompt language: Traditional Chinese (every "zh" code), Japanese, Korean, and
// English for every other language family.
struct ByFamily {
    const char* zh;
    const char* ja;
    const char* ko;
    const char* other;
};

// A worked example: the raw transcript in its tags, and the answer expected for it.
struct Pair {
    const char* user;
    const char* assistant;
};

extern const ByFamily rulesAcknowledgement;
extern const ByFamily screenContextLeadIn;  // ends with "<screen-context>\n"
extern const ByFamily screenContextAcknowledgement;
extern const ByFamily outputLanguageDirective;
extern const ByFamily outputLanguageAcknowledgement;
extern const ByFamily customInstructionsReminderHeader;  // ends with "\n"
extern const ByFamily customInstructionsAcknowledgement;
extern const ByFamily processingModeHeader;
extern const ByFamily outputLanguageNote;  // begins with "\n"
extern const ByFamily vocabularyHeader;    // begins with "\n\n"
extern const ByFamily uncategorizedLabel;

extern const ByFamily engineIntroduction;  // ends with "\n\n"
extern const ByFamily defaultRoleParagraph;
extern const ByFamily securityRules;  // begins with "\n\n"
extern const ByFamily translationIntroduction;
extern const ByFamily conversionAndTranslationParagraph;
extern const ByFamily translationSecurityRules;

extern const ByFamily vocabularyGuidelineHeader;  // begins with "\n\n", ends with "Dictionary:\n" (translated)

extern const char* const rulesEnglish;
extern const char* const rulesBritishEnglish;
extern const char* const rulesTraditionalChineseTaiwan;
extern const char* const rulesTraditionalChineseHongKong;
extern const char* const rulesSimplifiedChinese;
extern const char* const rulesJapanese;
extern const char* const rulesKorean;

extern const std::span<const Pair> plainChinese;
extern const std::span<const Pair> plainJapanese;
extern const std::span<const Pair> plainKorean;
extern const std::span<const Pair> plainEnglish;
extern const std::span<const Pair> chineseToEnglish;
extern const std::span<const Pair> chineseToJapanese;
extern const std::span<const Pair> chineseToKorean;
extern const std::span<const Pair> englishToChinese;
extern const std::span<const Pair> englishToJapanese;
extern const std::span<const Pair> englishToKorean;
extern const std::span<const Pair> japaneseToEnglish;
extern const std::span<const Pair> koreanToEnglish;

} // namespace vantu::PolishPromptTexts
