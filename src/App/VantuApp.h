#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace vantu {

class AppDelegate;
class FeedUpdater;
class InstanceLock;
class LoginItem;
class MainWindowManager;
class MenuBarView;
class MenuBarViewModel;
class ModelContainer;
class UpdateManager;
class UrlSchemeHandoff;
class UserDefaults;

// The composition root: builds the whole application before any window exists. The constructor
// creates the menu-bar view model with a new dictation engine (on the recording indicator and the
// shared microphone stream) and a new hotkey manager, opens the store (or ends the process with the
// store's start-up message), hands the store's main context to the engine, the windows, sync and
// the sign-in, runs the launch-time data migration and the history clean-up, starts the device,
// microphone-name and settings-snapshot listeners and, after onboarding and with "alwaysListening"
// on, the shared microphone stream. It owns the single-instance hand-off listener, the tray menu,
// the window manager and the application delegate, whose launch sequence launch() runs.
//
// It is the running instance only while it holds the instance lock: the entry takes it before
// anything starts and hands it over; without one, the constructor tries to take it itself (tests
// that build the application in their own process). Only the holder listens for hand-offs.
//
// Quitting (the tray, Ctrl+Q, a termination signal) ends a dictation under way first: the output
// volume is put back and the microphone released before the process leaves. An update staged by the
// self-updater becomes the copy the next start runs.
//
// One per process, on the GUI thread, after the QApplication.
class VantuApp : public QObject {
    Q_OBJECT
public:
    // Takes the instance lock itself.
    explicit VantuApp(QObject* parent = nullptr);
    // With the lock the entry took (or none: it is taken here).
    explicit VantuApp(std::unique_ptr<InstanceLock> instanceLock, QObject* parent = nullptr);
    ~VantuApp() override;

    // Runs the delegate's launch sequence, then opens the addresses this process was started with.
    void launch(const QStringList& openedAddresses = {});

    // The open-URL path: logs the address (scheme, host and path only) and hands it to the sign-in
    // when its scheme is exactly the application's; anything else is only logged.
    static void handleOpenURL(const QString& address);

    // Ends a dictation under way and waits for its volume and capture to be released; idempotent.
    void prepareForQuit();
    // prepareForQuit(), then leaves the event loop.
    void quit();

    // Whether this process holds the instance lock (it is the running instance).
    bool isOnlyInstance() const { return m_onlyInstance; }

    ModelContainer& modelContainer() const { return *m_container; }
    MenuBarViewModel& viewModel() const { return *m_viewModel; }
    MainWindowManager& windows() const { return *m_windows; }
    AppDelegate& delegate() const { return *m_delegate; }
    UrlSchemeHandoff& handoff() const { return *m_handoff; }
    FeedUpdater& updater() const { return *m_updater; }
    MenuBarView* menuBar() const { return m_menuBar.get(); }

private:
    void composeServices();
    void openStore();
    void makeWindows();
    void handleHandoff(const QString& line);
    // The first statement found the store's file damaged: set it aside, tell the user, start again.
    void handleDamagedStore();

    UserDefaults& m_defaults;
    // Held for the life of the application; released last.
    std::unique_ptr<InstanceLock> m_instanceLock;
    // Declared first, destroyed last: everything below may hold its main context.
    std::unique_ptr<ModelContainer> m_container;
    // The update manager's updater; it outlives the delegate and the menu that ask it for checks.
    std::unique_ptr<FeedUpdater> m_updater;
    // Launch at login, as the settings screen switches it.
    std::unique_ptr<LoginItem> m_loginItem;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MenuBarViewModel> m_viewModel;
    std::unique_ptr<MainWindowManager> m_windows;
    std::unique_ptr<MenuBarView> m_menuBar;
    std::unique_ptr<UrlSchemeHandoff> m_handoff;
    bool m_onlyInstance = false;
    bool m_quitPrepared = false;
};

} // namespace vantu
