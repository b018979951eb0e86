#pragma once

#include "Hotkeys/KeyShortcut.h"

#include <QSet>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

namespace vantu {

class HotkeyRecorderView;
class KeyboardDiagramView;
class OnboardingPermissionBadge;
class SplitOnboardingLayout;
class PermissionPoll;

// The onboarding page of the global shortcut: on the left the title, the Accessibility badge, the
// shortcut recorder and a hint naming the default shortcut; on the right a keyboard picture with
// the shortcut's keys lit, following every shortcut saved while the page is shown.
//
// The global key monitor needs Accessibility trust (an X11 session). While the process lacks it the
// recorder is disabled and dimmed, and the page checks again every 1.5 s on Foundation's clock while
// it is shown. The first time it finds trust, whether at showing or at a check, it posts
// "onboardingAccessibilityGranted" (once in the page's life), on which the global shortcut starts.
// Trust withdrawn while the page is shown is not noticed. Where the system has no page to grant
// trust, the badge explains what to change instead of offering a button. GUI thread.
class HotkeyStep : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1500};
    // How strongly the recorder and the hint are drawn while trust is missing.
    static constexpr double dimmedOpacity = 0.35;

    // Reads the stored shortcut and asks the shared permission probe for trust now.
    explicit HotkeyStep(QWidget* parent = nullptr);
    ~HotkeyStep() override;

    const KeyShortcut& shortcut() const { return m_shortcut; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    // True once this page has announced trust.
    bool hotkeyMonitorStarted() const { return m_hotkeyMonitorStarted; }
    // True while the trust check repeats.
    bool isPolling() const;
    // The opacity the recorder and the hint are drawn with now (mid-animation included).
    double controlsOpacity() const;

    // The keys the keyboard picture lights for `shortcut`: its modifier keys and its key.
    static QSet<quint16> highlightedKeyCodes(const KeyShortcut& shortcut);
    // The hint under the recorder, naming this platform's default shortcut.
    static QString hintText();

    // The parts, for tests and screenshots.
    SplitOnboardingLayout* pageLayout() const { return m_layout; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    OnboardingPermissionBadge* accessibilityBadge() const { return m_badge; }
    HotkeyRecorderView* recorder() const { return m_recorder; }
    QLabel* hintLabel() const { return m_hint; }
    KeyboardDiagramView* keyboard() const { return m_keyboard; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void trustGranted();
    void announceTrust();
    void shortcutChanged();
    void updateBadge();
    void updateControls(bool animated);
    void setControlsOpacity(double opacity);
    void applyLook();

    KeyShortcut m_shortcut;
    bool m_accessibilityGranted = false;
    bool m_hotkeyMonitorStarted = false;
    PermissionPoll* m_poll;

    SplitOnboardingLayout* m_layout = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    OnboardingPermissionBadge* m_badge = nullptr;
    HotkeyRecorderView* m_recorder = nullptr;
    QLabel* m_hint = nullptr;
    KeyboardDiagramView* m_keyboard = nullptr;
    QGraphicsOpacityEffect* m_recorderEffect = nullptr;
    QGraphicsOpacityEffect* m_hintEffect = nullptr;
    QVariantAnimation* m_opacityAnimation = nullptr;
};

} // namespace vantu
