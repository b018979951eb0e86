#pragma once

#include "Dictation/UpdateGate.h"

namespace vantu {

// Stands in for the update manager until there is one: no update is ever required or waiting, the
// state stays idle, and the checks and the dialog only log. GUI thread.
class PlaceholderUpdateManager final : public UpdateGate {
public:
    static PlaceholderUpdateManager& shared();

    bool isUpdateRequired() const override { return false; }
    // Never changes: nobody is called.
    void observeUpdateRequired(QObject*, std::function<void()>) override {}
    bool isReadyToInstall() const override { return false; }
    void checkInBackground() override;
    void installAndRelaunch() override;
    UpdateCheckState updateCheckState() const override { return UpdateCheckState::idle(); }
    // The state never changes: nobody is called.
    void observeUpdateCheckState(QObject*, std::function<void()>) override {}
    void checkForUpdates() override;
    void showUpdateDialog() override;
    void startUpdater() override;
    void setOrchestratorStateProvider(std::function<RecordingState()> provider) override;

private:
    std::function<RecordingState()> m_orchestratorStateProvider;
};

} // namespace vantu
