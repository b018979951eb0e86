#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <optional>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSpeechLanguage = QStringLiteral("speechLanguage");

class LocalizedTest : public testing::Test {
protected:
    void TearDown() override { vantu::UserDefaults::standard().remove(kSpeechLanguage); }

    static void setSpeechLanguage(const std::optional<QString>& code)
    {
        if (code)
            vantu::UserDefaults::standard().setString(kSpeechLanguage, *code);
        else
            vantu::UserDefaults::standard().remove(kSpeechLanguage);
    }
};

TEST_F(LocalizedTest, InterfaceLanguageFollowsTheSpeechLanguage)
{
    struct Case {
        std::optional<QString> speechLanguage;
        const char* bundle;  // "" for the main bundle
        const char* notSignedIn;
    };
    const Case cases[] = {
        // Traditional Chinese: no catalogue for zh-Hant-TW, zh-Hant or zh; the keys are the texts.
        {std::nullopt, "", "尚未登入"},
        {u("zh-TW"), "", "尚未登入"},
        {u("zh-HK"), "", "尚未登入"},
        {u("zh-SG"), "", "尚未登入"},
        {u("zh"), "", "尚未登入"},
        {u("zh-CN"), "zh-Hans", "尚未登录"},
        {u("ja"), "ja", "ログインしていません"},
        {u("ko"), "ko", "로그인되어 있지 않습니다"},
        {u("en-US"), "en", "Not signed in"},
        {u("en-GB"), "en", "Not signed in"},
        {u("de"), "en", "Not signed in"},
        {u("es-419"), "en", "Not signed in"},
        // Outside the table: the code maps to English.
        {u("xx-YY"), "en", "Not signed in"},
        // A code outside the table resolves through its base first.
        {u("ja-JP"), "ja", "ログインしていません"},
        {u(""), "en", "Not signed in"},
    };
    for (const Case& c : cases) {
        const std::string label = c.speechLanguage ? c.speechLanguage->toStdString() : "(unset)";
        setSpeechLanguage(c.speechLanguage);
        const vantu::Bundle bundle = vantu::localizedBundle();
        EXPECT_EQ(bundle.name(), u(c.bundle)) << label;
        EXPECT_EQ(bundle.isMain(), *c.bundle == '\0') << label;
        EXPECT_EQ(vantu::localized("尚未登入"), u(c.notSignedIn)) << label;
        EXPECT_EQ(vantu::localized(u("尚未登入")), u(c.notSignedIn)) << label;
    }
}

TEST_F(LocalizedTest, RegisteredDefaultCountsAsTheSetting)
{
    vantu::UserDefaults::standard().registerDefaults({{kSpeechLanguage, u("ja")}});
    EXPECT_EQ(vantu::localized("尚未登入"), u("ログインしていません"));
    vantu::UserDefaults::standard().registerDefaults({{kSpeechLanguage, u("zh-TW")}});
    EXPECT_EQ(vantu::localized("尚未登入"), u("尚未登入"));
}

TEST_F(LocalizedTest, ChangingTheSettingChangesTheNextLookup)
{
    setSpeechLanguage(u("zh-TW"));
    EXPECT_EQ(vantu::localized("伺服器回傳空結果"), u("伺服器回傳空結果"));
    setSpeechLanguage(u("en-US"));
    EXPECT_EQ(vantu::localized("伺服器回傳空結果"), u("The server returned an empty result"));
    setSpeechLanguage(u("ko"));
    EXPECT_EQ(vantu::localized("伺服器回傳空結果"), u("서버가 빈 결과를 반환했습니다"));
    setSpeechLanguage(std::nullopt);
    EXPECT_EQ(vantu::localized("伺服器回傳空結果"), u("伺服器回傳空結果"));
}

TEST_F(LocalizedTest, UntranslatedKeyShowsTheKey)
{
    for (const char* code : {"en-US", "ja", "ko", "zh-CN", "zh-TW"}) {
        setSpeechLanguage(u(code));
        EXPECT_EQ(vantu::localized("這段文字不在任何目錄裡"), u("這段文字不在任何目錄裡")) << code;
        EXPECT_EQ(vantu::localized(""), QString()) << code;
    }
}

TEST_F(LocalizedTest, PlaceholdersSurviveTranslation)
{
    setSpeechLanguage(u("en-US"));
    EXPECT_EQ(vantu::localized("網路錯誤：%1").arg(u("timed out")), u("Network error: timed out"));
    setSpeechLanguage(u("zh-TW"));
    EXPECT_EQ(vantu::localized("網路錯誤：%1").arg(u("逾時")), u("網路錯誤：逾時"));
}

TEST_F(LocalizedTest, LookupWorksOffTheGuiThread)
{
    setSpeechLanguage(u("ja"));
    std::atomic<int> translated{0};
    QList<QThread*> threads;
    for (int i = 0; i < 4; ++i) {
        threads << QThread::create([&translated] {
            for (int n = 0; n < 200; ++n) {
                if (vantu::localized("尚未登入") == QString::fromUtf8("ログインしていません"))
                    ++translated;
            }
        });
        threads.back()->start();
    }
    for (QThread* thread : threads) {
        EXPECT_TRUE(thread->wait(60000));
        delete thread;
    }
    EXPECT_EQ(translated.load(), 800);
}

TEST_F(LocalizedTest, LogSubsystemIsTheBundleIdentifier)
{
    EXPECT_FALSE(vantu::logSubsystem().isEmpty());
    EXPECT_EQ(vantu::logSubsystem(), vantu::AppInfo::bundleIdentifier());
}

} // namespace
