#include "App/MenuBarView.h"

#include "App/AppDisplayName.h"
#include "App/MainWindowManager.h"
#include "App/QuitApplication.h"
#include "App/UpdateMenuItem.h"
#include "Dictation/RecordingOrchestrator.h"
#include "Dictation/RecordingState.h"
#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QSystemTrayIcon>

VANTU_LOGGING_CATEGORY(lcMenuBar, "MenuBar")

namespace vantu {

MenuBarView::StateSource MenuBarView::StateSource::of(RecordingOrchestrator& orchestrator)
{
    const QPointer<RecordingOrchestrator> source(&orchestrator);
    return {
        [source] { return source ? source->state() : RecordingState(); },
        [source](QObject* owner, std::function<void()> onChange) {
            if (source)
                QObject::connect(source, &RecordingOrchestrator::stateChanged, owner, std::move(onChange));
        },
    };
}

MenuBarView::MenuBarView(StateSource state, UpdateGate& updates, MainWindowManager& windows,
                         std::function<void()> quit, QObject* parent)
    : QObject(parent), m_state(std::move(state)), m_quitApplication(std::move(quit)), m_menu(std::make_unique<QMenu>())
{
    m_status = m_menu->addAction(QString());
    m_status->setEnabled(false);
    m_version = m_menu->addAction(versionText(AppInfo::version(), AppInfo::bundleIdentifier()));
    m_version->setEnabled(false);
    QFont small = m_version->font();
    small.setPixelSize(10);
    m_version->setFont(small);
    m_menu->addSeparator();

    m_open = m_menu->addAction(QString());
    m_open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    const QPointer<MainWindowManager> manager(&windows);
    connect(m_open, &QAction::triggered, this, [manager] {
        if (manager)
            manager->showMainWindow();
    });
    m_updateItem = new UpdateMenuItem(updates, this);
    m_menu->addAction(m_updateItem->action());
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QString());
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quit, &QAction::triggered, this, [this] {
        if (m_quitApplication)
            m_quitApplication();
        else
            quitApplication();
    });

    if (m_state.observe)
        m_state.observe(this, [this] { updateStatus(); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    retranslate();
    makeTrayIcon();
}

MenuBarView::~MenuBarView()
{
    // The icon goes before the menu it shows.
    delete m_trayIcon;
}

QAction* MenuBarView::updateAction() const
{
    return m_updateItem->action();
}

QString MenuBarView::versionText(const QString& version, const QString& bundleIdentifier)
{
    QString text = QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("?") : version);
    if (bundleIdentifier == betaBundleIdentifier)
        text += QStringLiteral(" BETA");
    return text;
}

QString MenuBarView::iconName(const QString& bundleIdentifier)
{
    return bundleIdentifier == betaBundleIdentifier ? QStringLiteral("MenuBarIcon-Beta") : QStringLiteral("MenuBarIcon");
}

void MenuBarView::retranslate()
{
    updateStatus();
    m_open->setText(localized("打開 %1").arg(appDisplayName()));
    m_quit->setText(localized("結束 %1").arg(appDisplayName()));
    m_updateItem->retranslate();
}

void MenuBarView::updateStatus()
{
    const RecordingState state = m_state.current ? m_state.current() : RecordingState();
    m_status->setText(state.statusText());
}

void MenuBarView::makeTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qCInfo(lcMenuBar) << "The desktop has no system tray: no tray icon; the windows stay reachable by "
                                 "starting the application again";
        }
        return;
    }
    const QString name = iconName(AppInfo::bundleIdentifier());
    const QColor color = QGuiApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48})
        icon.addPixmap(SymbolProvider::templateArtwork(name, size, color));
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_trayIcon->setToolTip(appDisplayName());
    m_trayIcon->setContextMenu(m_menu.get());
    // A click on the icon opens the menu, as a right click does.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_trayIcon->show();
}

} // namespace vantu
