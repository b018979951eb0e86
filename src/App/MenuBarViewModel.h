#pragma once

#include "Foundation/NotificationCenter.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace vantu {

class HotkeyManager;
class ModelContext;
class RecordingOrchestrator;
class UpdateGate;

// The top-level coordinator, created once at launch and kept for the life of the process. Owns the
// dictation engine and the hotkey manager and wires them together: each firing of the global
// shortcut toggles dictation (or what the onboarding practice put in its place), a shortcut that
// cannot be installed leads to the Accessibility prompt once onboarding is done, and during
// onboarding the shortcut starts only once Accessibility has been granted. Gives the update
// manager a way to read the dictation state. GUI thread.
class MenuBarViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWaitingForAccessibility READ isWaitingForAccessibility NOTIFY onboardingObserverChanged)
public:
    // How long after a failed start of the shortcut the Accessibility prompt appears.
    static constexpr std::chrono::milliseconds accessibilityPromptDelay{1500};

    MenuBarViewModel(std::unique_ptr<RecordingOrchestrator> orchestrator, std::unique_ptr<HotkeyManager> hotkeyManager,
                     UpdateGate& updates, QObject* parent = nullptr);
    ~MenuBarViewModel() override;

    RecordingOrchestrator& orchestrator() const { return *m_orchestrator; }
    HotkeyManager& hotkeyManager() const { return *m_hotkeyManager; }

    // Once, right after the store is opened: hands the context to the engine and sets it up,
    // installs the hotkey callbacks, starts the shortcut (or waits for onboarding to grant
    // Accessibility) and gives the update manager the state provider.
    void configure(ModelContext* modelContext);

    // The hotkey manager could not install the tap.
    void handleHotkeyUnavailable();
    // Onboarding found the process trusted for Accessibility.
    void handleAccessibilityGranted();

    // True while the shortcut waits for "onboardingAccessibilityGranted".
    bool isWaitingForAccessibility() const { return m_onboardingObserver.has_value(); }

Q_SIGNALS:
    void onboardingObserverChanged();

private:
    void setOnboardingObserver(std::optional<NotificationCenter::ObserverId> observer);

    UpdateGate& m_updates;
    std::unique_ptr<HotkeyManager> m_hotkeyManager;
    // Declared last, destroyed first: it clears its Esc handler on a monitor that still exists.
    std::unique_ptr<RecordingOrchestrator> m_orchestrator;
    std::optional<NotificationCenter::ObserverId> m_onboardingObserver;
};

} // namespace vantu
