#include "Dictation/PermissionManager.h"

#include "Foundation/Log.h"
#include "Platform/PermissionProbe.h"

VANTU_LOGGING_CATEGORY(lcPermissionManager, "PermissionManager")

namespace vantu {

PermissionManager& PermissionManager::shared()
{
    static PermissionManager* const instance = new PermissionManager();
    return *instance;
}

QCoro::Task<bool> PermissionManager::requestMicrophoneAccess()
{
    PermissionProbe& probe = PermissionProbe::shared();
    switch (probe.microphoneAuthorizationStatus()) {
    case AuthorizationStatus::authorized:
        co_return true;
    case AuthorizationStatus::denied:
    case AuthorizationStatus::restricted:
        qCWarning(lcPermissionManager, "Microphone access denied");
        co_return false;
    case AuthorizationStatus::notDetermined:
        co_return co_await probe.requestMicrophoneAccess();
    }
    co_return false;
}

void PermissionManager::requestScreenRecordingAccess()
{
    PermissionProbe& probe = PermissionProbe::shared();
    if (!probe.screenCaptureAllowed())
        probe.requestScreenCaptureAccess();
    probe.openScreenRecordingSettings();
}

} // namespace vantu
