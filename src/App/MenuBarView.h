#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vantu {

class MainWindowManager;
class RecordingOrchestrator;
class RecordingState;
class UpdateGate;
class UpdateMenuItem;

// The tray icon and its menu: two header lines that cannot be chosen (the dictation state, then the
// version), "打開 Vantu" (Ctrl+,), the update entry, and "結束 Vantu" (Ctrl+Q). The menu holds plain
// actions only, as a menu exported over D-Bus drops embedded widgets. Its texts follow the
// interface language and the header follows the dictation state.
//
// The icon is a StatusNotifierItem where the desktop has a watcher, else an XEmbed tray icon; on a
// desktop with no tray there is no icon (logged once) and the application goes on without one: the
// menu is still built. GUI thread.
class MenuBarView : public QObject {
    Q_OBJECT
public:
    // The dictation state the header shows, and how to hear of its changes.
    struct StateSource {
        std::function<RecordingState()> current;
        // Calls `onChange` after each change, while `owner` exists.
        std::function<void(QObject* owner, std::function<void()> onChange)> observe;

        static StateSource of(RecordingOrchestrator& orchestrator);
    };

    static inline const QString betaBundleIdentifier = QStringLiteral("ai.vantu.app.beta");

    // `quit` ends the application (absent: quitApplication()).
    MenuBarView(StateSource state, UpdateGate& updates, MainWindowManager& windows,
                std::function<void()> quit = {}, QObject* parent = nullptr);
    ~MenuBarView() override;

    QMenu* menu() const { return m_menu.get(); }
    // Null when the desktop has no tray.
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QAction* statusAction() const { return m_status; }
    QAction* versionAction() const { return m_version; }
    QAction* openAction() const { return m_open; }
    QAction* updateAction() const;
    QAction* quitAction() const { return m_quit; }

    // "v" and the version ("?" when unknown), " BETA" after it for the beta build.
    static QString versionText(const QString& version, const QString& bundleIdentifier);
    // "MenuBarIcon-Beta" for the beta build, else "MenuBarIcon".
    static QString iconName(const QString& bundleIdentifier);

    void retranslate();

private:
    void updateStatus();
    void makeTrayIcon();

    StateSource m_state;
    std::function<void()> m_quitApplication;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_status;
    QAction* m_version;
    QAction* m_open;
    UpdateMenuItem* m_updateItem;
    QAction* m_quit;
    QSystemTrayIcon* m_trayIcon = nullptr;
};

} // namespace vantu
