#include "Updates/UpdateWindowManager.h"

#include "Foundation/AppInfo.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/DesktopColorScheme.h"
#include "Updates/UpdateDialogView.h"
#include "Updates/UpdateManager.h"
#include "Widgets/AppearanceMode.h"
#include "Widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QWidget>

namespace vantu {

namespace {

// The card's outline as a window mask: without a compositing manager a frameless window cannot be
// translucent, so the corners are cut away instead.
QRegion cardMask(QSize size)
{
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), size), UpdateDialogView::cornerRadius, UpdateDialogView::cornerRadius);
    return QRegion(card.toFillPolygon().toPolygon());
}

} // namespace

UpdateWindowManager& UpdateWindowManager::shared()
{
    // Kept for the life of the process.
    static UpdateWindowManager* const instance = new UpdateWindowManager(
        UpdateManager::shared(), UserDefaults::standard(), ActivationPolicy::shared(), DesktopColorScheme::shared());
    return *instance;
}

UpdateWindowManager::UpdateWindowManager(UpdateManager& updates, UserDefaults& defaults, ActivationPolicy& policy,
                                         DesktopColorScheme& colorScheme, QObject* parent)
    : QObject(parent)
    , m_updates(updates)
    , m_defaults(defaults)
    , m_policy(policy)
    , m_colorScheme(colorScheme)
{
    const QPointer<UpdateWindowManager> self(this);
    m_updates.setUpdateDialogPresenter([self] {
        if (self)
            self->showUpdateDialog();
    });
}

UpdateWindowManager::~UpdateWindowManager()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QWidget* UpdateWindowManager::window() const
{
    return m_window;
}

UpdateDialogView* UpdateWindowManager::dialogView() const
{
    return m_view;
}

void UpdateWindowManager::showUpdateDialog()
{
    m_updates.setIsDialogVisible(true);
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    QWidget* window = makeWindow();
    m_policy.setPolicy(ActivationPolicy::Policy::regular);
    window->show();
    window->raise();
    window->activateWindow();
    if (m_view)
        m_view->setFocus();
}

void UpdateWindowManager::closeDialog()
{
    if (m_window)
        m_window->close();
}

QWidget* UpdateWindowManager::makeWindow()
{
    if (m_window) {
        // A hidden window from before: replaced.
        m_window->removeEventFilter(this);
        m_window->deleteLater();
    }
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("updateDialogWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setFixedSize(UpdateDialogView::size);
    applyAppearance(*window);
    const QPointer<UpdateWindowManager> self(this);
    auto* view = new UpdateDialogView(m_updates, AppInfo::version(), AppInfo::displayName(), [self] {
        if (self)
            self->closeDialog();
    });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->setMask(cardMask(UpdateDialogView::size));
    centerOnPointerScreen(*window);
    window->installEventFilter(this);
    m_window = window;
    m_view = view;
    return window;
}

void UpdateWindowManager::applyAppearance(QWidget& window) const
{
    window.setPalette(
        AppearanceMode::palette(SettingsKeys::appearanceMode.value(m_defaults), m_colorScheme.prefersDark()));
}

bool UpdateWindowManager::isRealWindow(const QWidget& widget)
{
    if (!widget.isWindow() || !widget.isVisible())
        return false;
    const Qt::WindowType type = widget.windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    // Floating panels bypass the window manager; they are not windows the user opened.
    return !widget.windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

bool UpdateWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void UpdateWindowManager::windowWillClose()
{
    m_updates.setIsDialogVisible(false);
    m_updates.resetFinishedCheck();

    QWidget* closing = m_window;
    m_window = nullptr;
    m_view = nullptr;
    if (closing) {
        closing->removeEventFilter(this);
        // Closed from inside its own view: it goes once that event has been handled.
        closing->deleteLater();
    }
    if (SettingsKeys::showInDock.value(m_defaults))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anotherWindow = std::any_of(windows.begin(), windows.end(), [closing](const QWidget* widget) {
        return widget != closing && isRealWindow(*widget);
    });
    if (!anotherWindow)
        m_policy.setPolicy(ActivationPolicy::Policy::accessory);
}

} // namespace vantu
