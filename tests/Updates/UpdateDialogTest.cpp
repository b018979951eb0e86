// The update dialog and its window on the update manager with a fake updater: the texts, button and
// action of each check state, one window however often it is asked for, what closing it resets,
// the activation policy while it comes and goes, the appearance choice, a long error, and pictures
// of every state in both looks.
#include "Updates/UpdateDialogButton.h"
#include "Updates/UpdateDialogView.h"
#include "Updates/UpdateWindowManager.h"

#include "Foundation/AppInfo.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"
#include "Support/Screenshot.h"
#include "UpdateManagerFixture.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace vantu {
namespace {

using Kind = UpdateCheckState::Kind;
using Policy = ActivationPolicy::Policy;

class UpdateDialogTest : public test::UpdateManagerFixture {
protected:
    void SetUp() override
    {
        UpdateManagerFixture::SetUp();
        windows = std::make_unique<UpdateWindowManager>(*manager, *defaults, policy, scheme);
    }
    void TearDown() override
    {
        windows.reset();
        // Windows closed by a test go on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UpdateManagerFixture::TearDown();
    }

    // The update manager's state reached the way the updater reports it.
    void reach(Kind kind)
    {
        switch (kind) {
        case Kind::idle: break;
        case Kind::checking: manager->checkForUpdates(); break;
        case Kind::available:
            updater.delegate()->updateFound({QStringLiteral("2.1.0"), QStringLiteral("2.1.0")});
            break;
        case Kind::downloaded:
            updater.delegate()->updateDownloaded({QStringLiteral("2.1.0"), QStringLiteral("2.1.0")});
            break;
        case Kind::readyToInstall: reportReady(QStringLiteral("2.1.0"), updater.makeInstallHandler()); break;
        case Kind::upToDate:
            manager->checkForUpdates();
            updater.delegate()->noUpdateFound(VantuError(QStringLiteral("no update")));
            break;
        case Kind::error:
            manager->checkForUpdates();
            updater.delegate()->updateCycleAborted(VantuError(QStringLiteral("The feed could not be read.")));
            break;
        }
        deliverQueuedReports();
        ASSERT_EQ(manager->updateCheckState().kind(), kind);
    }

    UpdateDialogView& openDialog()
    {
        manager->showUpdateDialog();
        EXPECT_NE(windows->window(), nullptr);
        return *windows->dialogView();
    }

    // Visible dialog windows.
    static int dialogWindows()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("updateDialogWindow") && widget->isVisible())
                ++count;
        }
        return count;
    }

    FakeActivationPolicy policy;
    FakeDesktopColorScheme scheme;
    std::unique_ptr<UpdateWindowManager> windows;
};

struct StateCase {
    const char* name;
    Kind kind;
    const char* title;
    const char* message; // "" for none; "%version" stands for the running version
    bool spinner;
    const char* button; // "" for none
};

class UpdateDialogStates : public UpdateDialogTest, public testing::WithParamInterface<StateCase> {};

TEST_P(UpdateDialogStates, TextsAndButtonOfTheState)
{
    const StateCase& c = GetParam();
    UpdateDialogView& view = openDialog();
    reach(c.kind);
    EXPECT_EQ(view.state().kind(), c.kind);
    EXPECT_EQ(view.titleLabel()->isVisibleTo(&view), *c.title != '\0');
    EXPECT_EQ(view.titleLabel()->text(), QString::fromUtf8(c.title));
    const QString message = QString::fromUtf8(c.message).replace(QStringLiteral("%version"), AppInfo::version());
    EXPECT_EQ(view.messageLabel()->isVisibleTo(&view), !message.isEmpty());
    EXPECT_EQ(view.messageLabel()->text(), message);
    EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.spinner()->isVisibleTo(&view), c.spinner);
    EXPECT_EQ(view.actionButton()->isVisibleTo(&view), *c.button != '\0');
    if (*c.button != '\0') {
        EXPECT_EQ(view.actionButton()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(view.actionButton()->cursor().shape(), Qt::PointingHandCursor);
        // Bottom right, inside the padding.
        const QRect button = view.actionButton()->geometry();
        EXPECT_EQ(button.right(), view.width() - UpdateDialogView::padding - 1);
        EXPECT_EQ(button.bottom(), view.height() - UpdateDialogView::padding - 1);
    }
    // The close button in every state, in the top right corner.
    EXPECT_TRUE(view.closeButton()->isVisibleTo(&view));
    EXPECT_EQ(view.closeButton()->geometry(), QRect(380 - 12 - 28, 12, 28, 28));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UpdateDialogStates,
    testing::Values(StateCase{"Idle", Kind::idle, "", "", false, ""},
                    StateCase{"Checking", Kind::checking, "正在檢查更新…", "", true, ""},
                    StateCase{"Available", Kind::available, "正在下載更新", "v2.1.0", true, ""},
                    StateCase{"Downloaded", Kind::downloaded, "正在準備更新…", "", true, ""},
                    StateCase{"ReadyToInstall", Kind::readyToInstall, "更新已就緒",
                              "v2.1.0 已準備好安裝，重新啟動即可完成。", false, "重新啟動"},
                    StateCase{"UpToDate", Kind::upToDate, "已是最新版本", "Vantu %version 是目前最新的版本。", false,
                              "知道了"},
                    StateCase{"Error", Kind::error, "無法檢查更新", "The feed could not be read.", false, "重試"}),
    [](const testing::TestParamInfo<StateCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(UpdateDialogTest, EachButtonDoesWhatItSays)
{
    // Restart installs the ready update.
    UpdateDialogView* view = &openDialog();
    reach(Kind::readyToInstall);
    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    EXPECT_EQ(updater.installCount(), 1);
    EXPECT_NE(windows->window(), nullptr) << "the dialog stays while the application restarts";
    windows->closeDialog();

    // Retry starts a new check, which the dialog then shows.
    windows.reset();
    manager.reset(); // before the next one: it leaves the updater without a delegate
    manager = makeManager(QStringLiteral("1.9.5"));
    windows = std::make_unique<UpdateWindowManager>(*manager, *defaults, policy, scheme);
    view = &openDialog();
    reach(Kind::error);
    const int checks = updater.checkCount();
    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    EXPECT_EQ(updater.checkCount(), checks + 1);
    EXPECT_EQ(view->state().kind(), Kind::checking);
    EXPECT_FALSE(view->actionButton()->isVisibleTo(view));

    // Acknowledging closes the dialog, by click and by the Return key.
    updater.delegate()->noUpdateFound(VantuError(QStringLiteral("no update")));
    deliverQueuedReports();
    ASSERT_EQ(view->state().kind(), Kind::upToDate);
    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    EXPECT_EQ(windows->window(), nullptr);
    EXPECT_EQ(manager->updateCheckState().kind(), Kind::idle);

    reach(Kind::upToDate);
    view = &openDialog();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(windows->window(), nullptr);
    EXPECT_EQ(manager->updateCheckState().kind(), Kind::idle);

    // The close button closes in any state.
    view = &openDialog();
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(windows->window(), nullptr);
    EXPECT_EQ(dialogWindows(), 0);
}

TEST_F(UpdateDialogTest, ReturnPressesOnlyTheAcknowledgement)
{
    UpdateDialogView& view = openDialog();
    reach(Kind::error);
    const int checks = updater.checkCount();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(updater.checkCount(), checks) << "retry is not the default button";
    EXPECT_NE(windows->window(), nullptr);
}

TEST_F(UpdateDialogTest, AskingAgainKeepsOneWindowAndFollowsTheState)
{
    manager->checkForUpdates();
    manager->showUpdateDialog();
    QWidget* first = windows->window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(manager->isDialogVisible());
    manager->checkForUpdates(); // still checking: no second check
    manager->showUpdateDialog();
    EXPECT_EQ(windows->window(), first);
    EXPECT_EQ(dialogWindows(), 1);
    EXPECT_EQ(updater.checkCount(), 1);
    EXPECT_EQ(first->size(), QSize(380, 180));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(first->mask().contains(QPoint(0, 0))) << "the corners are cut away";
    EXPECT_TRUE(first->mask().contains(QPoint(190, 90)));

    // Open, the dialog follows a user-initiated check to its end.
    updater.delegate()->noUpdateFound(VantuError(QStringLiteral("no update")));
    deliverQueuedReports();
    EXPECT_EQ(windows->dialogView()->state().kind(), Kind::upToDate);
    // And keeps the result on screen past the auto-dismiss.
    clock->advance(std::chrono::seconds(10));
    EXPECT_EQ(manager->updateCheckState().kind(), Kind::upToDate);

    // A closed window is gone; the next request builds a new one.
    windows->closeDialog();
    EXPECT_EQ(windows->window(), nullptr);
    EXPECT_FALSE(manager->isDialogVisible());
    manager->showUpdateDialog();
    EXPECT_NE(windows->window(), nullptr);
    EXPECT_EQ(dialogWindows(), 1);
}

struct CloseCase {
    const char* name;
    Kind kind;
    Kind afterClose;
};

class UpdateDialogClose : public UpdateDialogTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(UpdateDialogClose, ResetsOnlyAFinishedCheck)
{
    const CloseCase& c = GetParam();
    openDialog();
    reach(c.kind);
    windows->closeDialog();
    EXPECT_EQ(manager->updateCheckState().kind(), c.afterClose);
    EXPECT_FALSE(manager->isDialogVisible());
    clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(manager->updateCheckState().kind(), c.afterClose);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UpdateDialogClose,
    testing::Values(CloseCase{"UpToDate", Kind::upToDate, Kind::idle}, CloseCase{"Error", Kind::error, Kind::idle},
                    CloseCase{"Checking", Kind::checking, Kind::checking},
                    CloseCase{"Available", Kind::available, Kind::available},
                    CloseCase{"ReadyToInstall", Kind::readyToInstall, Kind::readyToInstall}),
    [](const testing::TestParamInfo<CloseCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(UpdateDialogTest, AResultArrivingAfterTheCloseIsDismissedByItself)
{
    openDialog();
    reach(Kind::checking);
    windows->closeDialog();
    updater.delegate()->noUpdateFound(VantuError(QStringLiteral("no update")));
    deliverQueuedReports();
    EXPECT_EQ(manager->updateCheckState().kind(), Kind::upToDate);
    clock->advance(UpdateManager::autoDismissDelay);
    EXPECT_EQ(manager->updateCheckState().kind(), Kind::idle);
}

// Another top-level window that may be open when the dialog closes.
enum class Other { none, mainWindow, dialog, floatingPanel, popupMenu, toolTip, hiddenWindow };

struct PolicyCase {
    const char* name;
    bool showInDock;
    Other other;
    Policy afterClose;
};

class UpdateDialogActivation : public UpdateDialogTest, public testing::WithParamInterface<PolicyCase> {};

TEST_P(UpdateDialogActivation, RegularWhileOpenAccessoryOnlyWhenNothingElseIsOpen)
{
    const PolicyCase& c = GetParam();
    SettingsKeys::showInDock.set(*defaults, c.showInDock);
    std::unique_ptr<QWidget> other;
    switch (c.other) {
    case Other::none: break;
    case Other::mainWindow: other = std::make_unique<QWidget>(); break;
    case Other::dialog: other = std::make_unique<QWidget>(nullptr, Qt::Dialog); break;
    case Other::floatingPanel:
        // How the indicator panel and the prompt card are made.
        other = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                                       | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
        break;
    case Other::popupMenu: other = std::make_unique<QMenu>(); break;
    case Other::toolTip: other = std::make_unique<QWidget>(nullptr, Qt::ToolTip); break;
    case Other::hiddenWindow: other = std::make_unique<QWidget>(); break;
    }
    if (other) {
        other->resize(200, 100);
        if (c.other != Other::hiddenWindow)
            other->show();
    }

    openDialog();
    ASSERT_FALSE(policy.calls.isEmpty());
    EXPECT_EQ(policy.calls.last(), Policy::regular);
    const qsizetype callsWhileOpen = policy.calls.size();
    windows->closeDialog();
    EXPECT_EQ(policy.policy(), c.afterClose);
    if (c.afterClose == Policy::regular) {
        EXPECT_EQ(policy.calls.size(), callsWhileOpen) << "nothing set on close";
    }
    SettingsKeys::showInDock.remove(*defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UpdateDialogActivation,
    testing::Values(PolicyCase{"NothingElseOpen", false, Other::none, Policy::accessory},
                    PolicyCase{"KeepsDockIcon", true, Other::none, Policy::regular},
                    PolicyCase{"MainWindowOpen", false, Other::mainWindow, Policy::regular},
                    PolicyCase{"AnotherDialogOpen", false, Other::dialog, Policy::regular},
                    PolicyCase{"IndicatorPanelOnly", false, Other::floatingPanel, Policy::accessory},
                    PolicyCase{"TrayMenuOnly", false, Other::popupMenu, Policy::accessory},
                    PolicyCase{"ToolTipOnly", false, Other::toolTip, Policy::accessory},
                    PolicyCase{"HiddenWindowOnly", false, Other::hiddenWindow, Policy::accessory}),
    [](const testing::TestParamInfo<PolicyCase>& testCase) { return std::string(testCase.param.name); });

struct AppearanceCase {
    const char* name;
    const char* stored; // nullptr: absent
    bool desktopDark;
    bool dark;
};

class UpdateDialogAppearance : public UpdateDialogTest, public testing::WithParamInterface<AppearanceCase> {};

TEST_P(UpdateDialogAppearance, CardAndButtonFollowTheChoice)
{
    const AppearanceCase& c = GetParam();
    if (c.stored)
        SettingsKeys::appearanceMode.set(*defaults, QString::fromUtf8(c.stored));
    scheme.setPrefersDark(c.desktopDark);
    reach(Kind::upToDate);
    UpdateDialogView& view = openDialog();
    const QImage image = windows->window()->grab().toImage();
    const QColor card = image.pixelColor(UpdateDialogView::size.width() / 2, 20);
    const QColor expected = c.dark ? QColor(41, 41, 41) : QColor(255, 255, 255);
    EXPECT_NEAR(card.red(), expected.red(), 1);
    EXPECT_NEAR(card.green(), expected.green(), 1);
    EXPECT_NEAR(card.blue(), expected.blue(), 1);
    // The capsule, left of its title.
    const QRect button = view.actionButton()->geometry();
    const QColor capsule = image.pixelColor(button.left() + 8, button.center().y());
    EXPECT_EQ(capsule, c.dark ? QColor(Qt::white) : QColor(Qt::black));
    EXPECT_EQ(view.actionButton()->titleColor(), c.dark ? QColor(Qt::black) : QColor(Qt::white));
    SettingsKeys::appearanceMode.remove(*defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, UpdateDialogAppearance,
    testing::Values(AppearanceCase{"DarkOnLightDesktop", "深色", false, true},
                    AppearanceCase{"LightOnDarkDesktop", "淺色", true, false},
                    AppearanceCase{"SystemOnDarkDesktop", "系統", true, true},
                    AppearanceCase{"SystemOnLightDesktop", "系統", false, false},
                    AppearanceCase{"AbsentOnDarkDesktop", nullptr, true, true},
                    AppearanceCase{"UnknownOnLightDesktop", "dark", false, false}),
    [](const testing::TestParamInfo<AppearanceCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(UpdateDialogTest, ALongErrorEndsAfterTwoLines)
{
    const QString longError =
        QStringLiteral("The update feed at https://updates.example.invalid/appcast.xml answered with an unexpected "
                       "document that could not be read, and the signature of the archive did not match the key "
                       "shipped with this version, so nothing was downloaded or installed.");
    UpdateDialogView& view = openDialog();
    manager->checkForUpdates();
    updater.delegate()->updateCycleAborted(VantuError(longError));
    deliverQueuedReports();
    const QString shown = view.messageLabel()->text();
    const QStringList lines = shown.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(longError.startsWith(lines.first()));
    const QFontMetrics metrics(view.messageLabel()->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 380 - 2 * UpdateDialogView::padding);
    // Everything stays on the card, the title, message and button apart.
    const QRect message = view.messageLabel()->geometry();
    EXPECT_LE(message.bottom(), view.actionButton()->geometry().top());
    EXPECT_GE(message.top(), view.titleLabel()->geometry().bottom());
    EXPECT_FALSE(test::saveScreenshot(*windows->window(), QStringLiteral("update_dialog_error_long_light")).isEmpty());

    // Short texts and a text of exactly two lines are left whole.
    const QFont font = view.messageLabel()->font();
    EXPECT_EQ(UpdateDialogView::limitToLines(QStringLiteral("Offline."), font, 324, 2), QStringLiteral("Offline."));
    const QString twoLines = UpdateDialogView::limitToLines(longError, font, 324, 2);
    EXPECT_EQ(UpdateDialogView::limitToLines(twoLines.split(u'\n').first(), font, 324, 2), twoLines.split(u'\n').first());
    // A text without spaces is cut too.
    const QString unbroken(400, u'x');
    const QStringList cut = UpdateDialogView::limitToLines(unbroken, font, 324, 2).split(u'\n');
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.last().endsWith(QChar(0x2026)));
}

TEST_F(UpdateDialogTest, TextsFollowTheSpeechLanguageWhileOpen)
{
    UpdateDialogView& view = openDialog();
    reach(Kind::upToDate);
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en"));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("You're Up to Date"));
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("Vantu %1 is the latest version.").arg(AppInfo::version()));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("OK"));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("ja"));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("最新バージョンです"));
    SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("已是最新版本"));
}

TEST_F(UpdateDialogTest, AnErrorTextIsNeverReadAsMarkup)
{
    UpdateDialogView& view = openDialog();
    manager->checkForUpdates();
    updater.delegate()->updateCycleAborted(VantuError(QStringLiteral("<b>bold</b> <img src=x>")));
    deliverQueuedReports();
    EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("<b>bold</b> <img src=x>"));
}

TEST_F(UpdateDialogTest, DraggingTheBackgroundMovesTheWindow)
{
    UpdateDialogView& view = openDialog();
    QWidget* window = windows->window();
    const QPoint start = window->pos();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 130), view.mapToGlobal(QPointF(140, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(140, 130));
    EXPECT_EQ(window->pos(), start + QPoint(40, 30));
}

TEST_F(UpdateDialogTest, PicturesOfEveryStateInBothLooks)
{
    const std::pair<Kind, const char*> states[] = {
        {Kind::idle, "idle"},         {Kind::checking, "checking"},   {Kind::available, "available"},
        {Kind::downloaded, "downloaded"}, {Kind::readyToInstall, "ready"}, {Kind::upToDate, "uptodate"},
        {Kind::error, "error"}};
    for (const bool dark : {false, true}) {
        SettingsKeys::appearanceMode.set(*defaults, dark ? QStringLiteral("深色") : QStringLiteral("淺色"));
        for (const auto& [kind, name] : states) {
            windows.reset();
            manager.reset();
            manager = makeManager(QStringLiteral("1.9.5"));
            windows = std::make_unique<UpdateWindowManager>(*manager, *defaults, policy, scheme);
            openDialog();
            reach(kind);
            const QString file = QStringLiteral("update_dialog_%1_%2").arg(QString::fromUtf8(name),
                                                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_FALSE(test::saveScreenshot(*windows->window(), file).isEmpty());
            windows->closeDialog();
        }
    }
    SettingsKeys::appearanceMode.remove(*defaults);
}

} // namespace
} // namespace vantu
