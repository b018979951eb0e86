#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantu {

class PermissionBannerState;

// The orange reminder in the main window's detail column: the title "部分權限未授予", one line per
// missing permission (name, " — ", reason, in the interface language) and a "前往設定" button that
// asks for every missing permission at once. It follows the state's flags; the owner decides whether
// the banner shows at all (PermissionBannerState::hasMissingPermissions).
class PermissionBanner : public QWidget {
    Q_OBJECT
public:
    PermissionBanner(PermissionBannerState& state, bool screenContextEnabled, QWidget* parent = nullptr);

    bool screenContextEnabled() const { return m_screenContextEnabled; }
    void setScreenContextEnabled(bool enabled);

    // The texts of the permission lines shown now, in order.
    QStringList lineTexts() const;
    QPushButton* settingsButton() const { return m_button; }

    // The button's action, reading the flags as they stand: asks for the microphone, for screen
    // recording when screen context is on, and turns the desktop's assistive technologies on when
    // their line is shown (web-site modes in use). Accessibility has no prompt where its system has a page;
    // where the system has no page for Accessibility or screen recording, a message box explains in
    // words what the user can change instead.
    void requestMissingPermissions();
    // The explanation shown by the last press, while it is open.
    QMessageBox* explanation() const { return m_explanation; }

    // Reads the texts again in the current interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateLines();
    void updateColors();

    PermissionBannerState& m_state;
    bool m_screenContextEnabled;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_micLine;
    QLabel* m_accessibilityLine;
    QLabel* m_screenLine;
    QLabel* m_assistiveTechnologyLine;
    QPushButton* m_button;
    QPointer<QMessageBox> m_explanation;
};

} // namespace vantu
