#include "App/PlaceholderUpdateManager.h"

#include "Foundation/Log.h"

VANTU_LOGGING_CATEGORY(lcUpdates, "UpdateManager")

namespace vantu {

PlaceholderUpdateManager& PlaceholderUpdateManager::shared()
{
    static PlaceholderUpdateManager manager;
    return manager;
}

void PlaceholderUpdateManager::checkInBackground()
{
    qCInfo(lcUpdates) << "Background update check skipped: updates are not available in this build";
}

void PlaceholderUpdateManager::installAndRelaunch()
{
    qCWarning(lcUpdates) << "No update to install: updates are not available in this build";
}

void PlaceholderUpdateManager::checkForUpdates()
{
    qCInfo(lcUpdates) << "Update check skipped: updates are not available in this build";
}

void PlaceholderUpdateManager::showUpdateDialog()
{
    qCInfo(lcUpdates) << "No update dialog: updates are not available in this build";
}

void PlaceholderUpdateManager::startUpdater()
{
    qCInfo(lcUpdates) << "No updater to start: updates are not available in this build";
}

void PlaceholderUpdateManager::setOrchestratorStateProvider(std::function<RecordingState()> provider)
{
    m_orchestratorStateProvider = std::move(provider);
}

} // namespace vantu
