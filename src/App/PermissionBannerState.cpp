#include "App/PermissionBannerState.h"

#include "Foundation/Clock.h"
#include "Platform/PermissionProbe.h"

namespace vantu {

PermissionBannerState::PermissionBannerState(QObject* parent, std::function<bool()> webSiteModesInUse)
    : QObject(parent), m_webSiteModesInUseQuery(std::move(webSiteModesInUse))
{
}

PermissionBannerState::~PermissionBannerState() = default;

void PermissionBannerState::refresh()
{
    PermissionProbe& source = PermissionProbe::shared();
    const bool mic = source.microphoneAuthorizationStatus() == AuthorizationStatus::authorized;
    const bool accessibility = source.isAccessibilityTrusted();
    const bool screen = source.screenCaptureAllowed();
    const bool assistiveTechnology = source.isAssistiveTechnologyEnabled();
    const bool webSiteModes = m_webSiteModesInUseQuery && m_webSiteModesInUseQuery();
    if (mic != m_micGranted) {
        m_micGranted = mic;
        Q_EMIT micGrantedChanged();
    }
    if (accessibility != m_accessibilityGranted) {
        m_accessibilityGranted = accessibility;
        Q_EMIT accessibilityGrantedChanged();
    }
    if (screen != m_screenRecordingGranted) {
        m_screenRecordingGranted = screen;
        Q_EMIT screenRecordingGrantedChanged();
    }
    if (assistiveTechnology != m_assistiveTechnologyGranted) {
        m_assistiveTechnologyGranted = assistiveTechnology;
        Q_EMIT assistiveTechnologyGrantedChanged();
    }
    if (webSiteModes != m_webSiteModesInUse) {
        m_webSiteModesInUse = webSiteModes;
        Q_EMIT webSiteModesInUseChanged();
    }
}

void PermissionBannerState::startPolling()
{
    refresh();
    const bool wasPolling = isPolling();
    delete m_timer.data();
    Timer* timer = Clock::shared().createTimer(this);
    // The timer belongs to this state, so a tick never reaches a state that is gone.
    connect(timer, &Timer::timeout, this, &PermissionBannerState::refresh);
    timer->start(pollInterval);
    m_timer = timer;
    if (!wasPolling)
        Q_EMIT isPollingChanged();
}

void PermissionBannerState::stopPolling()
{
    if (!m_timer)
        return;
    delete m_timer.data();
    m_timer = nullptr;
    Q_EMIT isPollingChanged();
}

bool PermissionBannerState::hasMissingPermissions(bool screenContextEnabled) const
{
    if (!m_micGranted)
        return true;
    if (!m_accessibilityGranted)
        return true;
    if (assistiveTechnologyMissing())
        return true;
    if (!screenContextEnabled)
        return false;
    return !m_screenRecordingGranted;
}

} // namespace vantu
