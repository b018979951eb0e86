#include "Dictation/PermissionManager.h"

#include "Foundation/Log.h"
#include "Localization/Localized.h"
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

QString PermissionManager::accessibilityWithoutSettingsPageText()
{
    return localized("全域快捷鍵與文字插入需要 X11 工作階段。請登出，在登入畫面選擇 Xorg 或 X11 工作階段後再開啟 Vantu。");
}

QString PermissionManager::screenRecordingWithoutSettingsPageText()
{
    return localized("可選 — 擷取螢幕文字需要 X11 工作階段；在登入畫面選擇 Xorg 或 X11 工作階段即可使用。");
}

} // namespace vantu
