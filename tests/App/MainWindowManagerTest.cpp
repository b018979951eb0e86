// The main and onboarding windows on fakes (activation policy, desktop colour scheme, microphone
// stream, quit): which window a request opens, the saved frame, the appearance, the activation
// policy, the focus taken from text fields by a click elsewhere, the window's shortcuts, and
// pictures of both windows.
#include "App/MainContentView.h"
#include "App/MainWindowManager.h"
#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Features/Onboarding/GlassButton.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "SignInFixture.h"
#include "Support/OrchestratorFakes.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantu {
namespace {

using Policy = ActivationPolicy::Policy;

// Counts the raises a widget gets.
class RaiseCounter : public QObject {
public:
    int raises = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }
};

class MainWindowManagerTest : public test::SignInFixture {
protected:
    void SetUp() override
    {
        test::SignInFixture::SetUp();
        PermissionProbe::setShared(&m_probe);
        AudioHardware::setShared(&m_hardware);
        AudioDeviceManager::startListening();
        SettingsKeys::screenContextEnabled.set(defaults(), false);
        SettingsKeys::onboardingCompleted.set(defaults(), true);
    }

    void TearDown() override
    {
        m_manager.reset();
        for (const QString& key : {SettingsKeys::mainWindowFrame.key(), SettingsKeys::onboardingCompleted.key(),
                                   SettingsKeys::onboardingCurrentStep.key(),
                                   SettingsKeys::appearanceMode.key(), SettingsKeys::showInDock.key(),
                                   SettingsKeys::alwaysListening.key(), SettingsKeys::screenContextEnabled.key(),
                                   SettingsKeys::speechLanguage.key()})
            defaults().remove(key);
        QApplication::setPalette(Theme::lightPalette());
        AudioHardware::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        test::SignInFixture::TearDown();
    }

    static UserDefaults& defaults() { return UserDefaults::standard(); }

    // A manager whose main window holds a MainContentView (the default) or `content`.
    MainWindowManager& manager(std::function<QWidget*()> content = {})
    {
        MainWindowManager::Neighbours neighbours;
        neighbours.makeMainContent = content ? std::move(content) : [this] { return new MainContentView(m_updates); };
        neighbours.ensureMicrophoneRunning = [this] { ++m_microphoneStarts; };
        neighbours.quit = [this] { ++m_quits; };
        m_manager = std::make_unique<MainWindowManager>(defaults(), m_policy, m_scheme, std::move(neighbours));
        return *m_manager;
    }

    static bool looksDark(const QWidget* window)
    {
        return Theme::isDark(window->palette());
    }

    // An application palette reaches open windows on the next turn of the event loop.
    static bool showsLook(const QWidget* window, bool dark)
    {
        return test::waitUntil([&] { return looksDark(window) == dark; });
    }

    // Centred on `area` up to the window's frame, which the platform adds around it.
    static bool isCentredOn(const QWidget* window, const QRect& area)
    {
        const QPoint offset = window->geometry().center() - area.center();
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        return qAbs(offset.x()) <= frame.width() / 2 + 1 && qAbs(offset.y()) <= frame.height() / 2 + 1;
    }

    // Windows are released with deleteLater(); the tests run outside the event loop.
    static bool isReleased(const QPointer<QWidget>& window)
    {
        return test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        });
    }

    static QRect availableUnderPointer()
    {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        return (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    }

    FakePermissionProbe m_probe;
    FakeAudioHardware m_hardware;
    test::FakeUpdateGate m_updates;
    FakeActivationPolicy m_policy;
    FakeDesktopColorScheme m_scheme;
    std::unique_ptr<MainWindowManager> m_manager;
    int m_microphoneStarts = 0;
    int m_quits = 0;
};

TEST_F(MainWindowManagerTest, IncompleteOnboardingShowsOneFixedWindowThatCannotBeClosed)
{
    SettingsKeys::onboardingCompleted.set(defaults(), false);
    MainWindowManager& windows = manager();

    windows.showMainWindow();
    QWidget* onboarding = windows.onboardingWindow();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->isVisible());
    EXPECT_EQ(onboarding->size(), QSize(720, 520));
    EXPECT_EQ(onboarding->minimumSize(), QSize(720, 520));
    EXPECT_EQ(onboarding->maximumSize(), QSize(720, 520));
    EXPECT_FALSE(onboarding->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(onboarding->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(onboarding->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(isCentredOn(onboarding, availableUnderPointer()));

    EXPECT_FALSE(onboarding->close());
    EXPECT_TRUE(onboarding->isVisible());

    onboarding->hide(); // minimised or hidden by the desktop: the next request brings it back
    windows.showMainWindow();
    windows.showMainWindow();
    EXPECT_NE(windows.onboardingWindow(), nullptr);
    EXPECT_TRUE(windows.onboardingWindow()->isVisible());
    EXPECT_EQ(windows.mainWindow(), nullptr);
    EXPECT_EQ(m_policy.calls, (QList<Policy>{Policy::regular, Policy::regular, Policy::regular}));
}

TEST_F(MainWindowManagerTest, FinishingOnboardingClosesItsWindowAndOpensTheMainWindow)
{
    for (const bool alwaysListening : {false, true}) {
        SCOPED_TRACE(alwaysListening ? "always listening" : "not always listening");
        SettingsKeys::onboardingCompleted.set(defaults(), false);
        // The flow resumes on its last page, whose button finishes it.
        SettingsKeys::onboardingCurrentStep.set(defaults(), 4);
        SettingsKeys::alwaysListening.set(defaults(), alwaysListening);
        m_policy.calls.clear();
        m_microphoneStarts = 0;
        MainWindowManager& windows = manager();
        int completions = 0;
        NotificationCenter::defaultCenter().addObserver(NotificationNames::onboardingDidComplete, m_manager.get(),
                                                        [&](const Notification&) { ++completions; });
        windows.showMainWindow();
        QPointer<QWidget> onboarding = windows.onboardingWindow();
        ASSERT_TRUE(onboarding);
        auto* flow = onboarding->findChild<OnboardingView*>();
        ASSERT_NE(flow, nullptr);
        ASSERT_EQ(flow->currentStep(), OnboardingStep::completion);
        EXPECT_EQ(flow->primaryButton()->text(), QStringLiteral("開始使用 Vantu"));

        QTest::mouseClick(flow->primaryButton(), Qt::LeftButton);

        EXPECT_TRUE(SettingsKeys::onboardingCompleted.value(defaults()));
        EXPECT_FALSE(SettingsKeys::onboardingCurrentStep.hasStoredValue(defaults()));
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(!onboarding || !onboarding->isVisible());
        EXPECT_EQ(windows.onboardingWindow(), nullptr);
        ASSERT_NE(windows.mainWindow(), nullptr);
        EXPECT_TRUE(windows.mainWindow()->isVisible());
        EXPECT_GE(windows.mainWindow()->width(), 1050);
        EXPECT_GE(windows.mainWindow()->height(), 650);
        EXPECT_EQ(m_microphoneStarts, alwaysListening ? 1 : 0);
        // The policy is the one the request set; finishing leaves it.
        EXPECT_EQ(m_policy.calls, QList<Policy>{Policy::regular});
        EXPECT_TRUE(isReleased(onboarding)) << "the onboarding window is released";
    }
}

TEST_F(MainWindowManagerTest, FirstMainWindowIsCentredAndAVisibleActiveOneIsLeftAlone)
{
    MainWindowManager& windows = manager();
    windows.showMainWindow();
    QWidget* window = windows.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantu"));
    EXPECT_EQ(window->minimumSize(), QSize(1050, 650));
    EXPECT_TRUE(isCentredOn(window, availableUnderPointer()));
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));

    RaiseCounter counter;
    window->installEventFilter(&counter);
    windows.showMainWindow();
    EXPECT_EQ(windows.mainWindow(), window);
    EXPECT_EQ(counter.raises, 0) << "an active window is not brought forward again";

    // Another window in front: the request brings the main window back to the front.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return other.isActiveWindow(); }));
    windows.showMainWindow();
    EXPECT_EQ(windows.mainWindow(), window);
    EXPECT_EQ(counter.raises, 1);
    EXPECT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
    window->removeEventFilter(&counter);
}

TEST_F(MainWindowManagerTest, AClosedMainWindowIsRebuiltWhereTheUserLeftIt)
{
    MainWindowManager& windows = manager();
    windows.showMainWindow();
    QPointer<QWidget> first = windows.mainWindow();
    first->setGeometry(first->geometry().translated(37, 23).adjusted(0, 0, 70, 50));
    const QRect moved = first->geometry();
    EXPECT_TRUE(first->close());
    ASSERT_TRUE(SettingsKeys::mainWindowFrame.optionalValue(defaults()).has_value());

    windows.showMainWindow();
    QWidget* second = windows.mainWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), moved);
    EXPECT_TRUE(isReleased(first)) << "the closed window is released";

    // A new process reads the same frame from the user defaults.
    const QRect kept = second->geometry();
    second->close();
    m_manager.reset();
    manager().showMainWindow();
    EXPECT_EQ(m_manager->mainWindow()->geometry(), kept);
}

TEST_F(MainWindowManagerTest, SavedFrameThatIsUnreadableOrOffEveryScreenIsNotUsed)
{
    const QRect available = availableUnderPointer();
    const struct {
        const char* frame;
        QSize size;
    } cases[] = {
        {"garbage", QSize(1050, 650)},
        {"10 20 -5 600", QSize(1050, 650)},
        {"-90000 -90000 1200 800 gone", QSize(1200, 800)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.frame);
        defaults().setString(SettingsKeys::mainWindowFrame.key(), QString::fromUtf8(entry.frame));
        manager().showMainWindow();
        QWidget* window = m_manager->mainWindow();
        EXPECT_EQ(window->size(), entry.size);
        EXPECT_TRUE(isCentredOn(window, available));
        m_manager.reset();
    }
}

TEST_F(MainWindowManagerTest, FrameStringsReadBackAsWritten)
{
    const QRect frame(-120, 40, 1300, 777);
    EXPECT_EQ(MainWindowManager::parseFrameString(MainWindowManager::frameString(frame, QStringLiteral("HDMI-1"))), frame);
    EXPECT_EQ(MainWindowManager::parseFrameString(MainWindowManager::frameString(frame, QString())), frame);
    for (const char* bad : {"", "1 2 3", "1 2 x 4", "1 2 0 4"})
        EXPECT_EQ(MainWindowManager::parseFrameString(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST_F(MainWindowManagerTest, ActivationPolicyFollowsOpeningAndClosing)
{
    for (const bool showInDock : {false, true}) {
        SCOPED_TRACE(showInDock ? "Dock icon kept" : "no Dock icon");
        SettingsKeys::showInDock.set(defaults(), showInDock);
        m_policy.calls.clear();
        MainWindowManager& windows = manager();
        windows.showMainWindow();
        windows.showMainWindow();
        windows.mainWindow()->close();
        QList<Policy> expected{Policy::regular, Policy::regular};
        if (!showInDock)
            expected.append(Policy::accessory);
        EXPECT_EQ(m_policy.calls, expected);
        m_manager.reset();
    }
}

TEST_F(MainWindowManagerTest, AppearanceSettingChoosesThePalette)
{
    const struct {
        const char* mode; // nullptr: absent
        bool desktopDark;
        bool dark;
    } cases[] = {
        {"深色", false, true}, {"淺色", true, false}, {"系統", true, true},
        {"系統", false, false}, {nullptr, true, true}, {"dark", true, true},
        {"dark", false, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.mode ? entry.mode : "(absent)");
        SCOPED_TRACE(entry.desktopDark ? "desktop dark" : "desktop light");
        EXPECT_EQ(MainWindowManager::appearanceLooksDark(entry.mode ? QString::fromUtf8(entry.mode)
                                                                    : SettingsKeys::appearanceMode.value(defaults()),
                                                         entry.desktopDark),
                  entry.dark);
    }
}

TEST_F(MainWindowManagerTest, OpenMainWindowRestylesAtOnce)
{
    SettingsKeys::appearanceMode.set(defaults(), QStringLiteral("深色"));
    MainWindowManager& windows = manager();
    windows.showMainWindow();
    QWidget* window = windows.mainWindow();
    EXPECT_TRUE(windows.looksDark());
    EXPECT_TRUE(looksDark(window)) << "built in the dark palette";
    test::saveScreenshot(*window, QStringLiteral("main-window-dark"));

    SettingsKeys::appearanceMode.set(defaults(), QStringLiteral("淺色"));
    EXPECT_FALSE(windows.looksDark());
    EXPECT_TRUE(showsLook(window, false));
    test::saveScreenshot(*window, QStringLiteral("main-window-light"));

    // Following the desktop: its changes apply at once.
    SettingsKeys::appearanceMode.set(defaults(), QStringLiteral("系統"));
    m_scheme.setPrefersDark(true);
    EXPECT_TRUE(windows.looksDark());
    EXPECT_TRUE(showsLook(window, true));
    m_scheme.setPrefersDark(false);
    EXPECT_FALSE(windows.looksDark());
    EXPECT_TRUE(showsLook(window, false));

    // A fixed choice ignores the desktop.
    SettingsKeys::appearanceMode.set(defaults(), QStringLiteral("淺色"));
    m_scheme.setPrefersDark(true);
    EXPECT_FALSE(windows.looksDark());
}

TEST_F(MainWindowManagerTest, OnboardingWindowKeepsTheLookItOpenedWith)
{
    SettingsKeys::onboardingCompleted.set(defaults(), false);
    m_scheme.setPrefersDark(true);
    MainWindowManager& windows = manager();
    windows.showMainWindow();
    QWidget* onboarding = windows.onboardingWindow();
    EXPECT_TRUE(looksDark(onboarding));

    SettingsKeys::appearanceMode.set(defaults(), QStringLiteral("淺色"));
    m_scheme.setPrefersDark(false);
    // Even a light application palette, as an open main window would set, leaves it alone.
    QApplication::setPalette(Theme::lightPalette());
    QWidget probe;
    probe.show();
    ASSERT_TRUE(showsLook(&probe, false));
    EXPECT_TRUE(looksDark(onboarding));
}

TEST_F(MainWindowManagerTest, ClickOutsideATextFieldTakesItsFocus)
{
    QLineEdit* line = nullptr;
    QTextEdit* text = nullptr;
    QPushButton* button = nullptr;
    QWidget* blank = nullptr;
    MainWindowManager& windows = manager([&] {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        line = new QLineEdit(content);
        text = new QTextEdit(content);
        button = new QPushButton(QStringLiteral("OK"), content);
        button->setFocusPolicy(Qt::NoFocus);
        blank = new QWidget(content);
        blank->setMinimumHeight(200);
        column->addWidget(line);
        column->addWidget(text);
        column->addWidget(button);
        column->addWidget(blank, 1);
        return content;
    });
    windows.showMainWindow();
    ASSERT_TRUE(test::waitUntil([&] { return windows.mainWindow()->isActiveWindow(); }));

    const struct {
        const char* what;
        std::function<QWidget*()> target;
        bool keepsFocus;
    } cases[] = {
        {"empty space", [&] { return blank; }, false},
        {"a button", [&] { return button; }, false},
        {"the line edit", [&] { return line; }, true},
        {"inside the text view", [&] { return text->viewport(); }, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        line->setFocus();
        ASSERT_TRUE(test::waitUntil([&] { return line->hasFocus(); }));
        QTest::mouseClick(entry.target(), Qt::LeftButton);
        if (entry.keepsFocus)
            EXPECT_NE(QApplication::focusWidget(), nullptr);
        else
            EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
    // A right click is not a click to end editing.
    line->setFocus();
    QTest::mouseClick(blank, Qt::RightButton);
    EXPECT_TRUE(line->hasFocus());
}

TEST_F(MainWindowManagerTest, ShortcutsOpenTheSettingsAndQuit)
{
    MainWindowManager& windows = manager();
    windows.showMainWindow();
    QWidget* window = windows.mainWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
    auto* content = window->findChild<MainContentView*>();
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->selectedTab(), SidebarTab(SidebarTab::home));

    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(content->selectedTab(), SidebarTab(SidebarTab::settings));
    EXPECT_EQ(windows.mainWindow(), window);
    EXPECT_EQ(m_quits, 0);

    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m_quits, 1);
}

TEST_F(MainWindowManagerTest, SettingsRequestWithNoWindowOpensOneOnSettings)
{
    MainWindowManager& windows = manager();
    windows.showSettings();
    ASSERT_NE(windows.mainWindow(), nullptr);
    auto* content = windows.mainWindow()->findChild<MainContentView*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->selectedTab(), SidebarTab(SidebarTab::settings));
}

} // namespace
} // namespace vantu
