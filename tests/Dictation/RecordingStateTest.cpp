// The recording state value: its equality and the menu's status line.
#include "Dictation/RecordingState.h"

#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

using S = RecordingState;

// "é" and "가" written precomposed and as a base letter with a combining mark / as jamo.
const QString precomposed = QString::fromUtf8("caf\u00e9 \uac00");
const QString decomposed = QString::fromUtf8("cafe\u0301 \u1100\u1161");

} // namespace

TEST(RecordingState, EqualityComparesTheCaseAndEveryPayloadString)
{
    struct Case {
        const char* name;
        S a;
        S b;
        bool equal;
    };
    const QString t = QStringLiteral("請先登入");
    const QString m = QStringLiteral("登入以使用語音輸入功能");
    const QString l = QStringLiteral("登入");
    const Case cases[] = {
        {"default is idle", S(), S::idle(), true},
        {"idle", S::idle(), S::idle(), true},
        {"recording", S::recording(), S::recording(), true},
        {"processing", S::processing(), S::processing(), true},
        {"recording vs processing", S::recording(), S::processing(), false},
        {"idle vs recording", S::idle(), S::recording(), false},
        {"idle vs empty error", S::idle(), S::error(QString()), false},
        {"same error", S::error(QStringLiteral("boom")), S::error(QStringLiteral("boom")), true},
        {"empty errors", S::error(QString()), S::error(QString()), true},
        {"other error", S::error(QStringLiteral("boom")), S::error(QStringLiteral("bang")), false},
        {"error canonically equivalent", S::error(precomposed), S::error(decomposed), true},
        {"same prompt", S::prompt(t, m, l), S::prompt(t, m, l), true},
        {"prompt, other action label", S::prompt(t, m, l), S::prompt(t, m, QStringLiteral("前往設定")), false},
        {"prompt, other title", S::prompt(t, m, l), S::prompt(QStringLiteral("需要更新"), m, l), false},
        {"prompt, other message", S::prompt(t, m, l), S::prompt(t, QStringLiteral("x"), l), false},
        {"prompt, title and message swapped", S::prompt(t, m, l), S::prompt(m, t, l), false},
        {"prompt canonically equivalent", S::prompt(precomposed, decomposed, precomposed),
         S::prompt(decomposed, precomposed, decomposed), true},
        {"error vs prompt with that title", S::error(t), S::prompt(t, t, t), false},
        {"error vs prompt with that message", S::error(m), S::prompt(t, m, l), false},
        {"prompt vs idle", S::prompt(QString(), QString(), QString()), S::idle(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(RecordingState, StatusTextOfEachCase)
{
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    struct Case {
        const char* name;
        S state;
        QString text;
    };
    const Case cases[] = {
        {"idle", S::idle(), QStringLiteral("就緒")},
        {"recording", S::recording(), QStringLiteral("錄音中\u22ef")},
        {"processing", S::processing(), QStringLiteral("處理中\u22ef")},
        {"error", S::error(QStringLiteral("麥克風權限未授予")), QStringLiteral("錯誤\uff1a麥克風權限未授予")},
        {"error without message", S::error(QString()), QStringLiteral("錯誤\uff1a")},
        {"error message with placeholders", S::error(QStringLiteral("%1 of %2 100%")),
         QStringLiteral("錯誤\uff1a%1 of %2 100%")},
        {"prompt: its title", S::prompt(QStringLiteral("需要更新"), QStringLiteral("正在準備更新\u22ef"), QStringLiteral("更新")),
         QStringLiteral("需要更新")},
        {"prompt with an empty title", S::prompt(QString(), QStringLiteral("m"), QStringLiteral("a")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.statusText(), c.text);
    }
}

TEST(RecordingState, APromptsTitleIsNotTranslatedAgain)
{
    // "尚未登入" has an English translation: the state texts follow the speech language, the
    // prompt's title stays as its builder stored it.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    const QString key = QStringLiteral("尚未登入");
    ASSERT_NE(localized(key), key) << "the English catalogue no longer translates the probe text";

    EXPECT_EQ(S::prompt(key, QStringLiteral("m"), QStringLiteral("a")).statusText(), key);
    // The error's message is inserted as given.
    EXPECT_TRUE(S::error(key).statusText().endsWith(key));
    EXPECT_EQ(S::idle().statusText(), localized("就緒"));
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}
