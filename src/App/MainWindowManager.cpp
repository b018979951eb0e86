#include "App/MainWindowManager.h"

#include "App/MainContentView.h"
#include "App/PlaceholderUpdateManager.h"
#include "App/QuitApplication.h"
#include "App/SidebarTab.h"
#include "App/TextFocusClickMonitor.h"
#include "Audio/AudioStreamHub.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/DesktopColorScheme.h"
#include "Widgets/AppearanceMode.h"
#include "Widgets/Theme.h"
#include "Widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

VANTU_LOGGING_CATEGORY(lcWindows, "MainWindowManager")

namespace vantu {

namespace {

// Fusion draws both palettes alike on every desktop; the desktop's own widget style may not.
void ensureFusionStyle()
{
    if (QApplication::style() && QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0)
        return;
    QApplication::setStyle(QStringLiteral("Fusion"));
}

QWidget* hostWindow(QWidget* content, Qt::WindowFlags flags)
{
    auto* window = new QWidget(nullptr, flags);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // No translucent backdrop on this desktop: the window's own colour.
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return window;
}

} // namespace

MainWindowManager::MainWindowManager(UserDefaults& defaults, ActivationPolicy& policy, DesktopColorScheme& colorScheme,
                                     Neighbours neighbours, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_policy(policy),
      m_colorScheme(colorScheme),
      m_neighbours(std::move(neighbours))
{
    // The application lives in the tray: closing its last window must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::appearanceMode.key() && m_window)
            applyAppearance();
    });
    connect(&m_colorScheme, &DesktopColorScheme::changed, this, [this] {
        if (m_window)
            applyAppearance();
    });
}

MainWindowManager::~MainWindowManager()
{
    removeClickMonitor();
    delete m_window.data();
    delete m_onboardingWindow.data();
}

bool MainWindowManager::appearanceLooksDark(const QString& appearanceMode, bool desktopPrefersDark)
{
    return AppearanceMode::looksDark(appearanceMode, desktopPrefersDark);
}

QString MainWindowManager::frameString(const QRect& geometry, const QString& screenName)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(screenName)
        .trimmed();
}

std::optional<QRect> MainWindowManager::parseFrameString(const QString& frame)
{
    const QStringList parts = frame.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void MainWindowManager::showMainWindow()
{
    m_policy.setPolicy(ActivationPolicy::Policy::regular);
    if (!SettingsKeys::onboardingCompleted.value(m_defaults)) {
        showOnboardingWindow();
        return;
    }
    if (m_window && m_window->isVisible()) {
        if (!m_window->isActiveWindow())
            bringToFront(*m_window);
        return;
    }
    bringToFront(*makeMainWindow());
}

void MainWindowManager::showSettings()
{
    showMainWindow();
    NotificationCenter::defaultCenter().post(NotificationNames::sidebarSwitchTab,
                                             SidebarTab(SidebarTab::settings).switchTabUserInfo());
}

void MainWindowManager::finishOnboarding()
{
    if (m_onboardingWindow) {
        m_closingOnboarding = true;
        m_onboardingWindow->close();
        m_closingOnboarding = false;
        // Called from inside the onboarding view: it goes once its event has been handled.
        m_onboardingWindow->deleteLater();
        m_onboardingWindow = nullptr;
    }
    if (SettingsKeys::alwaysListening.value(m_defaults)) {
        if (m_neighbours.ensureMicrophoneRunning)
            m_neighbours.ensureMicrophoneRunning();
        else
            AudioStreamHub::shared().ensureRunning();
    }
    bringToFront(*makeMainWindow());
}

QWidget* MainWindowManager::makeMainWindow()
{
    QWidget* content = m_neighbours.makeMainContent ? m_neighbours.makeMainContent()
                                                    : new MainContentView(PlaceholderUpdateManager::shared());
    removeClickMonitor();
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->deleteLater();
    }
    // The palette first, so that the new window is built in it.
    applyAppearance();
    QWidget* window = hostWindow(content, Qt::Window);
    window->setWindowTitle(mainWindowTitle);
    window->setMinimumSize(mainWindowMinimumSize);
    window->resize(mainWindowMinimumSize);

    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window);
    settings->setContext(Qt::ApplicationShortcut);
    connect(settings, &QShortcut::activated, this, &MainWindowManager::showSettings);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, [this] {
        if (m_neighbours.quit)
            m_neighbours.quit();
        else
            quitApplication();
    });

    if (!restoreFrame(*window))
        centerOnPointerScreen(*window);
    m_window = window;
    window->installEventFilter(this);
    installClickMonitor();
    return window;
}

void MainWindowManager::showOnboardingWindow()
{
    if (m_onboardingWindow) {
        if (m_onboardingWindow->isVisible()) {
            bringToFront(*m_onboardingWindow);
            return;
        }
        m_onboardingWindow->removeEventFilter(this);
        m_onboardingWindow->deleteLater();
    }
    const QPointer<MainWindowManager> self(this);
    auto onComplete = [self] {
        if (self)
            self->finishOnboarding();
    };
    OnboardingView::Neighbours flow;
    flow.defaults = &m_defaults;
    QWidget* page = m_neighbours.makeOnboarding ? m_neighbours.makeOnboarding(onComplete)
                                                : new OnboardingView(onComplete, flow);
    // Titled, but neither closable, nor minimisable, nor resizable.
    QWidget* window = hostWindow(page, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(onboardingWindowSize);
    // Decided once: the onboarding window keeps the look it was opened with.
    ensureFusionStyle();
    const bool dark = appearanceLooksDark(SettingsKeys::appearanceMode.value(m_defaults), m_colorScheme.prefersDark());
    window->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
    window->installEventFilter(this);
    centerOnPointerScreen(*window);
    m_onboardingWindow = window;
    bringToFront(*window);
}

void MainWindowManager::applyAppearance()
{
    m_looksDark = appearanceLooksDark(SettingsKeys::appearanceMode.value(m_defaults), m_colorScheme.prefersDark());
    ensureFusionStyle();
    QApplication::setPalette(m_looksDark ? Theme::darkPalette() : Theme::lightPalette());
}

void MainWindowManager::installClickMonitor()
{
    if (m_clickMonitor || !m_window)
        return;
    m_clickMonitor = new TextFocusClickMonitor(*m_window, this);
}

void MainWindowManager::removeClickMonitor()
{
    delete m_clickMonitor.data();
}

bool MainWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_onboardingWindow && event->type() == QEvent::Close && !m_closingOnboarding) {
        // Onboarding ends by finishing it, never by closing its window.
        event->ignore();
        return true;
    }
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (m_window->isVisible())
                saveFrame();
            break;
        case QEvent::Close: mainWindowWillClose(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowManager::mainWindowWillClose()
{
    saveFrame();
    removeClickMonitor();
    if (!SettingsKeys::showInDock.value(m_defaults))
        m_policy.setPolicy(ActivationPolicy::Policy::accessory);
}

void MainWindowManager::saveFrame()
{
    if (!m_window)
        return;
    const QString screenName = m_window->screen() ? m_window->screen()->name() : QString();
    SettingsKeys::mainWindowFrame.set(m_defaults, frameString(m_window->normalGeometry(), screenName));
}

bool MainWindowManager::restoreFrame(QWidget& window) const
{
    const std::optional<QString> saved = SettingsKeys::mainWindowFrame.optionalValue(m_defaults);
    if (!saved)
        return false;
    const std::optional<QRect> frame = parseFrameString(*saved);
    if (!frame) {
        qCInfo(lcWindows) << "Unreadable saved frame of the main window; centring it";
        return false;
    }
    const QSize size = frame->size().expandedTo(window.minimumSize());
    // A frame saved on a screen that is gone keeps its size and is centred on one that exists.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->availableGeometry().intersects(QRect(frame->topLeft(), size));
    });
    if (!onScreen) {
        window.resize(size);
        return false;
    }
    window.setGeometry(QRect(frame->topLeft(), size));
    return true;
}

void MainWindowManager::bringToFront(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace vantu
