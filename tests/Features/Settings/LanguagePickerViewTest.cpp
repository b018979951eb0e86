// The speech-language picker in a French system locale: the filter over own names, names in the
// system locale and codes; the clear button; a choice (the setting, the sync mark, one scheduled
// push, the sheet closed); the check mark; and its look in light and dark.
#include "Features/Settings/LanguagePickerView.h"

#include "Features/Settings/LanguageRow.h"
#include "Features/Settings/SymbolButton.h"
#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/TestClock.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Color.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"
#include "Sync/SyncScheduler.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace vantu {
namespace {

// The test clock, counting the timers created and for whom: the sync manager's pending push is a
// timer of its scheduler.
class CountingClock final : public Clock {
public:
    CountingClock() { Clock::setShared(this); }
    ~CountingClock() override { Clock::setShared(nullptr); }

    QDateTime now() const override { return m_clock.now(); }
    Timer* createTimer(QObject* parent = nullptr) override
    {
        m_pushTimers += qobject_cast<SyncScheduler*>(parent) != nullptr ? 1 : 0;
        return m_clock.createTimer(parent);
    }
    void sleep(std::chrono::milliseconds duration) override { m_clock.sleep(duration); }

    int pushTimersCreated() const { return m_pushTimers; }
    int activeTimerCount() const { return m_clock.activeTimerCount(); }

private:
    TestClock m_clock;
    int m_pushTimers = 0;
};

QStringList codes(const QList<SpeechLanguage>& languages)
{
    QStringList list;
    for (const SpeechLanguage& language : languages)
        list << language.localeCode;
    return list;
}

QStringList allCodes()
{
    return codes(SpeechLanguage::all());
}

class LanguagePickerViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CrashReporter::setShared(&reporter);
        window.resize(700, 600);
    }
    void TearDown() override
    {
        picker.reset();
        CrashReporter::setShared(nullptr);
    }

    void signIn()
    {
        keychain.save(QStringLiteral("token"), KeychainManager::Key::jwtToken);
        keychain.save(QStringLiteral("a@example.com"), KeychainManager::Key::userEmail);
        auth.restoreSession();
        ASSERT_TRUE(auth.isAuthenticated());
    }

    LanguagePickerView& openPicker()
    {
        picker = std::make_unique<LanguagePickerView>(sync, defaults, &window);
        window.show();
        picker->show();
        return *picker;
    }

    QStringList shownCodes() const
    {
        QStringList list;
        for (LanguageRow* each : picker->rows()) {
            if (!each->isHidden())
                list << each->language().localeCode;
        }
        return list;
    }
    QStringList checkedCodes() const
    {
        QStringList list;
        for (LanguageRow* each : picker->rows()) {
            if (each->isSelected())
                list << each->language().localeCode;
            EXPECT_EQ(each->isSelected(), !each->checkmarkLabel()->isHidden()) << each->language().localeCode.toStdString();
        }
        return list;
    }
    LanguageRow* row(const QString& code) const
    {
        for (LanguageRow* candidate : picker->rows()) {
            if (candidate->language().localeCode == code)
                return candidate;
        }
        return nullptr;
    }

    CountingClock clock;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    FakeCrashReporter reporter;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.keychain")};
    VantuAPIClient client{keychain};
    AuthManager auth{keychain, defaults};
    SyncManager sync{client, auth, defaults};
    QWidget window;
    std::unique_ptr<LanguagePickerView> picker;
};

TEST_F(LanguagePickerViewTest, RunsInTheFrenchSystemLocaleItWasGiven)
{
    ASSERT_EQ(QLocale::system().name(), QStringLiteral("fr_FR")) << "LANG and LC_ALL of the test";
    openPicker();
    EXPECT_EQ(row(QStringLiteral("de"))->systemNameLabel()->text(), QStringLiteral("allemand"));
    EXPECT_EQ(row(QStringLiteral("zh-TW"))->systemNameLabel()->text(), QStringLiteral("chinois (Taïwan)"));
    EXPECT_EQ(row(QStringLiteral("zh-TW"))->nativeNameLabel()->text(), QStringLiteral("繁體中文（台灣）"));
}

TEST_F(LanguagePickerViewTest, FiltersByOwnNameSystemLocaleNameAndCodeInTableOrder)
{
    struct FilterCase {
        const char* query;
        QStringList codes; // empty: every language
        bool all;
    };
    const FilterCase cases[] = {
        {"", {}, true},
        // Through the codes only, upper-case included.
        {"ZH", {"zh-TW", "zh-HK", "zh-CN"}, false},
        {"419", {"es-419"}, false},
        // Through the own name.
        {"DEUTSCH", {"de"}, false},
        {"日本", {"ja"}, false},
        // Through the name in the system locale only.
        {"allemand", {"de"}, false},
        {"chinois", {"zh-TW", "zh-HK", "zh-CN"}, false},
        {"Portugais", {"pt-BR", "pt-PT"}, false},
        // An own name and a system-locale name, kept once, in table order.
        {"english", {"en-US", "en-GB"}, false},
        {"xyzzy", {}, false},
        {"   ", {}, false},
    };
    openPicker();
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.query);
        picker->setSearchText(QString::fromUtf8(c.query));
        const QStringList expected = c.all ? allCodes() : c.codes;
        EXPECT_EQ(codes(picker->filteredLanguages()), expected);
        EXPECT_EQ(shownCodes(), expected);
    }
    EXPECT_EQ(picker->rows().size(), 63);
}

TEST_F(LanguagePickerViewTest, ASingleSpaceIsAQueryThatKeepsOnlyNamesWithASpace)
{
    openPicker();
    picker->setSearchText(QStringLiteral(" "));
    const QStringList shown = shownCodes();
    EXPECT_TRUE(shown.contains(QStringLiteral("en-US")));
    EXPECT_TRUE(shown.contains(QStringLiteral("id"))) << "Bahasa Indonesia";
    EXPECT_FALSE(shown.contains(QStringLiteral("de"))) << "Deutsch, allemand, de";
    EXPECT_LT(shown.size(), 63);
    EXPECT_EQ(shown, codes(picker->filteredLanguages()));
}

TEST_F(LanguagePickerViewTest, TheClearButtonShowsOnlyWhileTheFieldHasText)
{
    openPicker();
    EXPECT_TRUE(picker->clearButton()->isHidden());
    QTest::keyClicks(picker->searchField(), QStringLiteral("d"));
    EXPECT_FALSE(picker->clearButton()->isHidden());
    EXPECT_LT(shownCodes().size(), 63);
    QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    EXPECT_TRUE(picker->clearButton()->isHidden());
    EXPECT_EQ(shownCodes(), allCodes());

    QTest::keyClicks(picker->searchField(), QStringLiteral("kor"));
    ASSERT_FALSE(picker->clearButton()->isHidden());
    EXPECT_EQ(picker->clearButton()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(picker->clearButton(), Qt::LeftButton, {}, picker->clearButton()->rect().center());
    EXPECT_EQ(picker->searchText(), QString());
    EXPECT_TRUE(picker->clearButton()->isHidden());
    EXPECT_EQ(shownCodes(), allCodes());
}

TEST_F(LanguagePickerViewTest, AChoiceStoresMarksSchedulesOnePushAndCloses)
{
    struct ChoiceCase {
        const char* name;
        const char* stored;
        const char* chosen;
        bool signedIn;
    };
    for (const ChoiceCase c : {ChoiceCase{"Another", "zh-TW", "ja", true}, ChoiceCase{"TheSelectedOne", "ko", "ko", true},
                               ChoiceCase{"SignedOut", "zh-TW", "de", false}}) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn();
        else
            auth.signOut();
        sync.setDirtyPrefs(false);
        SettingsKeys::speechLanguage.set(defaults, QString::fromUtf8(c.stored));
        openPicker();
        QStringList emitted;
        QObject::connect(picker.get(), &LanguagePickerView::selectedCodeChanged, &window,
                         [&](const QString& code) { emitted << code; });
        int closes = 0;
        QObject::connect(picker.get(), &QDialog::finished, &window, [&] { ++closes; });
        const int timersBefore = clock.pushTimersCreated();

        LanguageRow* target = row(QString::fromUtf8(c.chosen));
        ASSERT_NE(target, nullptr);
        picker->scrollArea()->ensureWidgetVisible(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() / 2));

        EXPECT_EQ(SettingsKeys::speechLanguage.value(defaults), QString::fromUtf8(c.chosen));
        EXPECT_EQ(emitted, QStringList{QString::fromUtf8(c.chosen)});
        EXPECT_TRUE(sync.dirtyPrefs());
        // Signed in, schedulePush() starts exactly one pending push; signed out it starts none.
        EXPECT_EQ(clock.pushTimersCreated() - timersBefore, c.signedIn ? 1 : 0);
        EXPECT_EQ(clock.activeTimerCount(), c.signedIn ? 1 : 0);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        EXPECT_FALSE(picker->isVisible());
        picker.reset();
        sync.resetSyncState();
    }
}

TEST_F(LanguagePickerViewTest, MarksOnlyTheRowWhoseCodeEqualsTheStoredOne)
{
    struct MarkCase {
        const char* stored;
        QStringList checked;
    };
    for (const MarkCase& c : {MarkCase{"ja", {"ja"}}, MarkCase{"es-419", {"es-419"}}, MarkCase{"xx-YY", {}},
                              MarkCase{"ZH-TW", {}}, MarkCase{"zh", {}}}) {
        SCOPED_TRACE(c.stored);
        SettingsKeys::speechLanguage.set(defaults, QString::fromUtf8(c.stored));
        openPicker();
        EXPECT_EQ(checkedCodes(), c.checked);
        picker.reset();
    }
}

TEST_F(LanguagePickerViewTest, EscapeLeavesItOpenAndItsSizeIsFixed)
{
    openPicker();
    QTest::keyClick(picker.get(), Qt::Key_Escape);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->size(), QSize(400, 500));
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("辨識語言"));
    EXPECT_EQ(picker->searchField()->placeholderText(), QStringLiteral("搜尋語言…"));
    EXPECT_EQ(row(QStringLiteral("de"))->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LanguagePickerViewTest, RendersUnfilteredAndFilteredInLightAndDark)
{
    SettingsKeys::speechLanguage.set(defaults, QStringLiteral("zh-HK"));
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        LanguagePickerView& shown = openPicker();
        shown.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        EXPECT_FALSE(test::saveScreenshot(shown, QStringLiteral("settings-language-picker") + suffix).isEmpty());
        shown.setSearchText(QStringLiteral("chin"));
        // The list's new height reaches its scroll bar over a few posted layout requests: three
        // rows fit, so the bar goes.
        EXPECT_TRUE(test::waitUntil([&] { return shown.scrollArea()->verticalScrollBar()->maximum() == 0; }));
        EXPECT_FALSE(test::saveScreenshot(shown, QStringLiteral("settings-language-picker-filtered") + suffix).isEmpty());
        shown.setSearchText(QStringLiteral("xyzzy"));
        EXPECT_TRUE(test::waitUntil([&] { return shown.scrollArea()->verticalScrollBar()->maximum() == 0; }));
        EXPECT_FALSE(test::saveScreenshot(shown, QStringLiteral("settings-language-picker-empty") + suffix).isEmpty());
        picker.reset();
    }
}

} // namespace
} // namespace vantu
