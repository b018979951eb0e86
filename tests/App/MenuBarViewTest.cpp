// The tray menu on fakes (dictation state, update manager, windows): the header lines, the update
// entry through the seven check states, the open and quit entries, the interface language, and a
// picture of the menu. The offscreen platform has no tray: the menu is there without an icon.
#include "App/MainWindowManager.h"
#include "App/MenuBarView.h"
#include "Foundation/AppInfo.h"
#include "Dictation/RecordingState.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"
#include "Support/OrchestratorFakes.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace vantu {
namespace {

// A dictation state the test sets, observed as the orchestrator's is.
class StateHolder : public QObject {
    Q_OBJECT
public:
    void set(const RecordingState& state)
    {
        value = state;
        Q_EMIT changed();
    }
    MenuBarView::StateSource source()
    {
        return {[this] { return value; },
                [this](QObject* owner, std::function<void()> onChange) {
                    connect(this, &StateHolder::changed, owner, std::move(onChange));
                }};
    }
    RecordingState value;

Q_SIGNALS:
    void changed();
};

class MenuBarViewTest : public testing::Test {
protected:
    void SetUp() override { SettingsKeys::onboardingCompleted.set(UserDefaults::standard(), true); }
    void TearDown() override
    {
        m_view.reset();
        m_windows.reset();
        SettingsKeys::onboardingCompleted.remove(UserDefaults::standard());
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    }

    MenuBarView& view()
    {
        MainWindowManager::Neighbours neighbours;
        neighbours.makeMainContent = [] { return new QWidget; };
        m_windows = std::make_unique<MainWindowManager>(UserDefaults::standard(), m_policy, m_scheme, neighbours);
        m_view = std::make_unique<MenuBarView>(m_state.source(), m_updates, *m_windows, [this] { ++m_quits; });
        return *m_view;
    }

    QStringList menuTexts() const
    {
        QStringList texts;
        for (const QAction* action : m_view->menu()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }

    StateHolder m_state;
    test::FakeUpdateGate m_updates;
    FakeActivationPolicy m_policy;
    FakeDesktopColorScheme m_scheme;
    std::unique_ptr<MainWindowManager> m_windows;
    std::unique_ptr<MenuBarView> m_view;
    int m_quits = 0;
};

TEST_F(MenuBarViewTest, MenuHoldsHeaderOpenUpdateAndQuitInOrder)
{
    MenuBarView& menu = view();
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("就緒"), MenuBarView::versionText(AppInfo::version(), AppInfo::bundleIdentifier()),
                                        QStringLiteral("--"), QStringLiteral("打開 Vantu"), QStringLiteral("檢查更新…"),
                                        QStringLiteral("--"), QStringLiteral("結束 Vantu")}));
    EXPECT_FALSE(menu.statusAction()->isEnabled());
    EXPECT_FALSE(menu.versionAction()->isEnabled());
    EXPECT_TRUE(menu.openAction()->isEnabled());
    EXPECT_TRUE(menu.quitAction()->isEnabled());
    EXPECT_EQ(menu.openAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(menu.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(menu.trayIcon(), nullptr) << "no tray on the offscreen platform, and no error";

    menu.menu()->resize(menu.menu()->sizeHint());
    test::saveScreenshot(*menu.menu(), QStringLiteral("tray-menu"));
}

TEST_F(MenuBarViewTest, HeaderFollowsTheDictationState)
{
    MenuBarView& menu = view();
    const struct {
        RecordingState state;
        QString text;
    } cases[] = {
        {RecordingState::recording(), QStringLiteral("錄音中⋯")},
        {RecordingState::processing(), QStringLiteral("處理中⋯")},
        {RecordingState::error(QStringLiteral("網路中斷")), QStringLiteral("錯誤：網路中斷")},
        {RecordingState::prompt(QStringLiteral("需要登入 <b>"), QStringLiteral("m"), QStringLiteral("a")),
         QStringLiteral("需要登入 <b>")},
        {RecordingState::idle(), QStringLiteral("就緒")},
    };
    for (const auto& entry : cases) {
        m_state.set(entry.state);
        EXPECT_EQ(menu.statusAction()->text(), entry.text);
    }
}

TEST_F(MenuBarViewTest, VersionLineAndIconNameMarkTheBetaBuild)
{
    const struct {
        const char* version;
        const char* bundle;
        const char* text;
        const char* icon;
    } cases[] = {
        {"1.4.2", "ai.vantu.app", "v1.4.2", "MenuBarIcon"},
        {"1.4.2", "ai.vantu.app.beta", "v1.4.2 BETA", "MenuBarIcon-Beta"},
        {"", "ai.vantu.app.dev", "v?", "MenuBarIcon"},
        {"", "ai.vantu.app.beta", "v? BETA", "MenuBarIcon-Beta"},
        {"2.0", "", "v2.0", "MenuBarIcon"},
        {"2.0", "ai.vantu.app.beta.x", "v2.0", "MenuBarIcon"},
    };
    for (const auto& entry : cases) {
        const QString bundle = QString::fromUtf8(entry.bundle);
        EXPECT_EQ(MenuBarView::versionText(QString::fromUtf8(entry.version), bundle), QString::fromUtf8(entry.text));
        EXPECT_EQ(MenuBarView::iconName(bundle), QString::fromUtf8(entry.icon));
    }
}

TEST_F(MenuBarViewTest, UpdateEntryFollowsEachCheckState)
{
    MenuBarView& menu = view();
    const struct {
        UpdateCheckState state;
        QString text;
        bool enabled;
        int checks;  // after choosing it
        int dialogs; // after choosing it
    } cases[] = {
        {UpdateCheckState::checking(), QStringLiteral("正在檢查更新…"), false, 0, 0},
        {UpdateCheckState::available(QStringLiteral("2.0")), QStringLiteral("更新中…"), false, 0, 0},
        {UpdateCheckState::downloaded(QStringLiteral("2.0")), QStringLiteral("更新中…"), false, 0, 0},
        {UpdateCheckState::readyToInstall(QStringLiteral("2.0")), QStringLiteral("重新啟動以完成更新"), true, 0, 1},
        {UpdateCheckState::error(QStringLiteral("feed")), QStringLiteral("檢查更新…"), true, 1, 1},
        {UpdateCheckState::upToDate(), QStringLiteral("檢查更新…"), true, 1, 1},
        {UpdateCheckState::idle(), QStringLiteral("檢查更新…"), true, 1, 1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        m_updates.setCheckState(entry.state);
        QAction* action = menu.updateAction();
        EXPECT_EQ(action->text(), entry.text);
        EXPECT_EQ(action->isEnabled(), entry.enabled);
        m_updates.userChecks = 0;
        m_updates.dialogShows = 0;
        // Choosing it (a disabled entry cannot be chosen in the menu; its action still does nothing).
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(m_updates.userChecks, entry.checks);
        EXPECT_EQ(m_updates.dialogShows, entry.dialogs);
    }
}

TEST_F(MenuBarViewTest, OpenShowsTheMainWindowAndQuitEndsTheApplication)
{
    MenuBarView& menu = view();
    menu.openAction()->trigger();
    ASSERT_NE(m_windows->mainWindow(), nullptr);
    EXPECT_TRUE(m_windows->mainWindow()->isVisible());
    EXPECT_EQ(m_policy.calls, QList<ActivationPolicy::Policy>{ActivationPolicy::Policy::regular});
    EXPECT_EQ(m_quits, 0);
    menu.quitAction()->trigger();
    EXPECT_EQ(m_quits, 1);
}

TEST_F(MenuBarViewTest, TextsFollowTheInterfaceLanguage)
{
    MenuBarView& menu = view();
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    EXPECT_EQ(menu.openAction()->text(), QStringLiteral("Open Vantu"));
    EXPECT_EQ(menu.quitAction()->text(), QStringLiteral("Quit Vantu"));
    EXPECT_EQ(menu.statusAction()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(menu.updateAction()->text(), QStringLiteral("Check for Updates…"));
}

} // namespace
} // namespace vantu

#include "MenuBarViewTest.moc"
