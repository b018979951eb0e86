#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vantu {

class ActivationPolicy;
class DesktopColorScheme;
class UpdateDialogView;
class UpdateManager;
class UserDefaults;

// Owns the update dialog's window: a frameless, always-on-top window of 380 × 180 cut to its
// rounded card, centred on the screen under the pointer and moved by dragging its background. It
// shows the dialog for the update manager (one window however often it is asked), tells the
// manager while the dialog is visible, keeps the application regular while the dialog is open,
// and on close resets a finished check's result and drops back to accessory when the user keeps
// no Dock icon and no other real window is visible. The window takes the appearance choice each
// time it is built. GUI thread.
class UpdateWindowManager : public QObject {
    Q_OBJECT

public:
    // The process's window manager over the shared update manager, settings, activation policy
    // and desktop colour scheme.
    static UpdateWindowManager& shared();

    // Becomes the update manager's dialog presenter.
    UpdateWindowManager(UpdateManager& updates, UserDefaults& defaults, ActivationPolicy& policy,
                        DesktopColorScheme& colorScheme, QObject* parent = nullptr);
    ~UpdateWindowManager() override;

    // Shows the dialog, building its window when there is none, and brings it to the front.
    void showUpdateDialog();
    // Closes the dialog's window, if any.
    void closeDialog();

    // The dialog's window while it exists; none after every close.
    QWidget* window() const;
    UpdateDialogView* dialogView() const;

    // Gives `window` the palette of the appearance choice ("淺色", "深色", else the desktop's).
    void applyAppearance(QWidget& window) const;

    // A visible top-level window the user counts as open: an ordinary window or dialog, never a
    // popup, tool tip, tray menu or floating panel.
    static bool isRealWindow(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeWindow();
    void windowWillClose();

    UpdateManager& m_updates;
    UserDefaults& m_defaults;
    ActivationPolicy& m_policy;
    DesktopColorScheme& m_colorScheme;
    QPointer<QWidget> m_window;
    QPointer<UpdateDialogView> m_view;
};

} // namespace vantu
