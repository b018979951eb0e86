#pragma once

#include "Features/Onboarding/OnboardingStep.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace vantu {

class AuthManager;
class GlassButton;
class ModelContext;
class OnboardingButton;
class OnboardingRecordingManager;
class OnboardingStepDots;
class PermissionPoll;
class UserDefaults;

// The first-run flow: one page at a time in a fixed order (welcome, sign-in, shortcut and
// Accessibility, practice dictation, completion) under a top bar (back button, five progress dots,
// "跳過" on the practice page) and above one wide button that moves on. Each move builds the new
// page, which slides in from the side the move goes to while the old one slides out the other way,
// both fading, over 0.3 s. The page reached is stored under "onboardingCurrentStep" on every move,
// backward too, so a flow opened again resumes there.
//
// The sign-in page's button waits for the sign-in; the shortcut page's waits for Accessibility
// trust, which the flow re-reads every 1.5 s while that page shows without it. The last button
// ends a practice recording still under way, forgets the stored page, stores "onboardingCompleted",
// posts "onboardingDidComplete" and calls the completion, once.
//
// The flow owns the practice recording manager (unless it is given one) and prepares it with the
// store's context each time it comes on screen. GUI thread.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    // Builds the page of a step inside `parent`; the practice page drives `practiceManager`.
    using StepFactory =
        std::function<QWidget*(OnboardingStep step, OnboardingRecordingManager& practiceManager, QWidget* parent)>;

    // The side a new page comes in from.
    enum class Edge { leading, trailing };

    struct Neighbours {
        // Absent: makeDefaultStep.
        StepFactory makeStep;
        // Absent: UserDefaults::standard().
        UserDefaults* defaults = nullptr;
        // Absent: AuthManager::shared().
        AuthManager* auth = nullptr;
        // The practice's manager, not owned; absent: one of the flow's own.
        OnboardingRecordingManager* practiceManager = nullptr;
        // The store's main context, whose vocabulary the practice sends.
        ModelContext* modelContext = nullptr;
    };

    static constexpr std::chrono::milliseconds permissionPollInterval{1500};
    static constexpr int transitionMilliseconds = 300;
    static constexpr int topBarHeight = 32;
    static constexpr int topBarTopPadding = 8;
    static constexpr int topBarHorizontalPadding = 20;
    static constexpr int backButtonSide = 24;
    static constexpr int buttonHorizontalPadding = 24;
    static constexpr int buttonBottomPadding = 16;

    explicit OnboardingView(std::function<void()> onComplete, QWidget* parent = nullptr);
    OnboardingView(std::function<void()> onComplete, Neighbours neighbours, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // The real pages of the steps.
    static QWidget* makeDefaultStep(OnboardingStep step, OnboardingRecordingManager& practiceManager, QWidget* parent);
    // The step a new flow opens on: the stored one when it is 0 to 4, else the welcome step.
    static OnboardingStep storedStep(const UserDefaults& defaults);
    // "開始設定", "繼續" or "開始使用 Vantu", in the interface language.
    static QString continueTitle(OnboardingStep step);

    OnboardingStep currentStep() const { return m_currentStep; }
    Edge transitionEdge() const { return m_transitionEdge; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    // Whether the Accessibility trust is being re-read.
    bool isPollingAccessibility() const;
    OnboardingRecordingManager& practiceManager() const { return *m_practiceManager; }

    // True on the sign-in, shortcut and practice pages.
    bool showsBackButton() const;
    // Signed out on the sign-in page; no Accessibility trust on the shortcut page.
    bool isContinueDisabled() const;

    // Sets the edge, then runs `action` with its page change sliding.
    void navigate(Edge edge, const std::function<void()>& action);
    void goBack();
    void goNext();
    void completeOnboarding();

    // The parts, for tests and screenshots.
    OnboardingButton* backButton() const { return m_backButton; }
    OnboardingStepDots* progressDots() const { return m_dots; }
    OnboardingButton* skipButton() const { return m_skipButton; }
    GlassButton* primaryButton() const { return m_primaryButton; }
    QWidget* stepArea() const { return m_stepArea; }
    // The page of the current step, and the one sliding out while a move is under way.
    QWidget* stepWidget() const { return m_stepWidget; }
    QWidget* leavingStepWidget() const { return m_leavingStepWidget; }
    // The slide under way, if any.
    QAbstractAnimation* transition() const { return m_transition; }

Q_SIGNALS:
    void currentStepChanged(vantu::OnboardingStep step);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCurrentStep(OnboardingStep step);
    // Puts the page of `step` in the step area, sliding when `animated`.
    void showStep(OnboardingStep step, bool animated);
    // Jumps a slide under way to its end.
    void finishTransition();
    void transitionFinished();
    void refreshChrome();
    void applyLook();
    // Gives the wide button the keyboard focus unless the page holds it.
    void focusPrimaryButton();
    void startPermissionPolling();
    void stopPermissionPolling();
    void accessibilityGrantedByPoll();
    void primaryButtonClicked();

    std::function<void()> m_onComplete;
    StepFactory m_makeStep;
    UserDefaults& m_defaults;
    AuthManager& m_auth;
    ModelContext* m_modelContext;
    std::unique_ptr<OnboardingRecordingManager> m_ownPracticeManager;
    OnboardingRecordingManager* m_practiceManager;

    OnboardingStep m_currentStep;
    Edge m_transitionEdge = Edge::trailing;
    bool m_animateChange = false;
    bool m_accessibilityGranted;
    bool m_completed = false;
    PermissionPoll* m_accessibilityPoll;

    OnboardingButton* m_backButton = nullptr;
    OnboardingStepDots* m_dots = nullptr;
    OnboardingButton* m_skipButton = nullptr;
    QWidget* m_stepArea = nullptr;
    GlassButton* m_primaryButton = nullptr;
    QPointer<QWidget> m_stepWidget;
    QPointer<QWidget> m_leavingStepWidget;
    QPointer<QAbstractAnimation> m_transition;
};

} // namespace vantu
