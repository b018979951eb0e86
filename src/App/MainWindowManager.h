#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QScreen;
class QWidget;

namespace vantu {

class ActivationPolicy;
class DesktopColorScheme;
class TextFocusClickMonitor;
class UserDefaults;

// The application's two ordinary windows: the main window (the sidebar and its screens) and, until
// onboarding is complete, the fixed onboarding window that cannot be closed. Every request to open
// the main window comes here. The manager keeps the main window's frame between launches, applies
// the appearance setting ("淺色", "深色", else the desktop's scheme) to the application's palette,
// switches the activation policy to regular while a window is shown and back to accessory when the
// main window closes (unless the user keeps the Dock icon), and takes the keyboard focus out of a
// text field when the user clicks elsewhere in the main window.
//
// A closed main window is kept until the next request builds a new one; the application lives on
// with no window (the tray stays). GUI thread.
class MainWindowManager : public QObject {
    Q_OBJECT
public:
    struct Neighbours {
        // The content of a new main window (a MainContentView once the application wires one);
        // absent: a MainContentView on the placeholder update manager.
        std::function<QWidget*()> makeMainContent;
        // The onboarding flow, calling `onComplete` once the user finished it; absent: an
        // OnboardingView without the store.
        std::function<QWidget*(std::function<void()> onComplete)> makeOnboarding;
        // Starts the shared microphone stream ("alwaysListening" after onboarding); absent: the
        // audio layer's shared stream.
        std::function<void()> ensureMicrophoneRunning;
        // Ctrl+Q; absent: quitApplication().
        std::function<void()> quit;
    };

    static constexpr QSize mainWindowMinimumSize{1050, 650};
    static constexpr QSize onboardingWindowSize{720, 520};
    static inline const QString mainWindowTitle = QStringLiteral("Vantu");

    MainWindowManager(UserDefaults& defaults, ActivationPolicy& policy, DesktopColorScheme& colorScheme,
                      Neighbours neighbours = {}, QObject* parent = nullptr);
    ~MainWindowManager() override;

    // Shows the onboarding window while onboarding is incomplete, else the main window (a new one
    // when none is visible), and brings it to the front unless it is already the active window.
    void showMainWindow();
    // Shows the main window on its settings screen (Ctrl+,).
    void showSettings();
    // The end of onboarding: closes the onboarding window and opens the main window.
    void finishOnboarding();

    QWidget* mainWindow() const { return m_window; }
    QWidget* onboardingWindow() const { return m_onboardingWindow; }
    // The appearance the main window shows now.
    bool looksDark() const { return m_looksDark; }

    // "淺色" light, "深色" dark, anything else (absent included) follows the desktop.
    static bool appearanceLooksDark(const QString& appearanceMode, bool desktopPrefersDark);
    // The frame kept under SettingsKeys::mainWindowFrame, and the form it is written in.
    static QString frameString(const QRect& geometry, const QString& screenName);
    static std::optional<QRect> parseFrameString(const QString& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A new main window around new content; the previous one is dropped.
    QWidget* makeMainWindow();
    void showOnboardingWindow();
    void applyAppearance();
    void installClickMonitor();
    void removeClickMonitor();
    void mainWindowWillClose();
    void saveFrame();
    bool restoreFrame(QWidget& window) const;
    static void bringToFront(QWidget& window);

    UserDefaults& m_defaults;
    ActivationPolicy& m_policy;
    DesktopColorScheme& m_colorScheme;
    Neighbours m_neighbours;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_onboardingWindow;
    QPointer<TextFocusClickMonitor> m_clickMonitor;
    bool m_closingOnboarding = false;
    bool m_looksDark = false;
};

} // namespace vantu
