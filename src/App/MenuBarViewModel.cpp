#include "App/MenuBarViewModel.h"

#include "Dictation/RecordingOrchestrator.h"
#include "Dictation/UpdateGate.h"
#include "Foundation/Clock.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Hotkeys/HotkeyManager.h"
#include "Hotkeys/HotkeyToggleOverride.h"
#include "Platform/PermissionProbe.h"

#include <QPointer>

namespace vantu {

MenuBarViewModel::MenuBarViewModel(std::unique_ptr<RecordingOrchestrator> orchestrator,
                                   std::unique_ptr<HotkeyManager> hotkeyManager, UpdateGate& updates, QObject* parent)
    : QObject(parent), m_updates(updates), m_hotkeyManager(std::move(hotkeyManager)), m_orchestrator(std::move(orchestrator))
{
    Q_ASSERT(m_orchestrator && m_hotkeyManager);
}

MenuBarViewModel::~MenuBarViewModel()
{
    if (m_onboardingObserver)
        NotificationCenter::defaultCenter().removeObserver(*m_onboardingObserver);
}

void MenuBarViewModel::configure(ModelContext* modelContext)
{
    m_orchestrator->setModelContext(modelContext);
    m_orchestrator->setup();

    QPointer<MenuBarViewModel> self(this);
    m_hotkeyManager->setOnToggleRecording([self] {
        // The practice dictation of onboarding takes the shortcut while it is shown.
        if (const std::function<void()> practiceToggle = hotkeyToggleOverride()) {
            practiceToggle();
            return;
        }
        if (self)
            self->m_orchestrator->toggleRecording();
    });
    m_hotkeyManager->setOnHotkeyUnavailable([self] {
        if (self)
            self->handleHotkeyUnavailable();
    });

    if (!SettingsKeys::onboardingCompleted.value() && !PermissionProbe::shared().isAccessibilityTrusted()) {
        setOnboardingObserver(NotificationCenter::defaultCenter().addObserver(
            NotificationNames::onboardingAccessibilityGranted, this, [self](const Notification&) {
                if (self)
                    self->handleAccessibilityGranted();
            }));
    } else {
        m_hotkeyManager->start();
    }

    m_updates.setOrchestratorStateProvider([self] {
        return self ? self->m_orchestrator->state() : RecordingState::idle();
    });
}

void MenuBarViewModel::handleHotkeyUnavailable()
{
    // During onboarding its own step asks for Accessibility.
    if (!SettingsKeys::onboardingCompleted.value())
        return;
    QPointer<MenuBarViewModel> self(this);
    Clock::shared().singleShot(accessibilityPromptDelay, this, [self] {
        if (self)
            self->m_orchestrator->showAccessibilityPrompt();
    });
}

void MenuBarViewModel::handleAccessibilityGranted()
{
    m_hotkeyManager->start();
    if (m_onboardingObserver) {
        NotificationCenter::defaultCenter().removeObserver(*m_onboardingObserver);
        setOnboardingObserver(std::nullopt);
    }
}

void MenuBarViewModel::setOnboardingObserver(std::optional<NotificationCenter::ObserverId> observer)
{
    if (m_onboardingObserver == observer)
        return;
    m_onboardingObserver = observer;
    Q_EMIT onboardingObserverChanged();
}

} // namespace vantu
