#pragma once

#include "Platform/PermissionProbe.h"

#include <QStringList>

namespace vantu {

// Permission answers a test sets; records the requests ("microphone", "accessibility", "screen",
// "settings" for the screen-recording page, "microphoneSettings", "assistiveTechnology"; turning
// assistive technologies on also sets them on). It has every settings page unless a
// test says otherwise.
class FakePermissionProbe final : public PermissionProbe {
public:
    AuthorizationStatus microphoneAuthorizationStatus() override { return m_microphone; }
    QCoro::Task<bool> requestMicrophoneAccess() override;
    bool isAccessibilityTrusted() override { return m_accessibility; }
    void requestAccessibilityAccess() override { m_requests << QStringLiteral("accessibility"); }
    bool screenCaptureAllowed() override { return m_screen; }
    void requestScreenCaptureAccess() override { m_requests << QStringLiteral("screen"); }
    void openScreenRecordingSettings() override { m_requests << QStringLiteral("settings"); }
    void openMicrophoneSettings() override { m_requests << QStringLiteral("microphoneSettings"); }
    bool hasSettingsPage(Permission) override { return m_hasSettingsPages; }
    bool isAssistiveTechnologyEnabled() override { return m_assistiveTechnology; }
    void enableAssistiveTechnology() override
    {
        m_requests << QStringLiteral("assistiveTechnology");
        m_assistiveTechnology = true;
    }

    void setMicrophoneStatus(AuthorizationStatus status) { m_microphone = status; }
    // The user's answer to the next microphone prompt; the status follows it.
    void setMicrophoneAnswer(bool granted) { m_answer = granted; }
    void setAccessibilityTrusted(bool trusted) { m_accessibility = trusted; }
    void setScreenCaptureAllowed(bool allowed) { m_screen = allowed; }
    void setAssistiveTechnologyEnabled(bool enabled) { m_assistiveTechnology = enabled; }
    // false: the system has no settings page for any permission, as on Linux.
    void setHasSettingsPages(bool has) { m_hasSettingsPages = has; }
    QStringList requests() const { return m_requests; }
    // How many microphone prompts have answered (each answers on a later event-loop turn).
    int microphoneAnswers() const { return m_microphoneAnswers; }

private:
    AuthorizationStatus m_microphone = AuthorizationStatus::authorized;
    bool m_answer = true;
    bool m_accessibility = true;
    bool m_screen = true;
    bool m_assistiveTechnology = true;
    bool m_hasSettingsPages = true;
    int m_microphoneAnswers = 0;
    QStringList m_requests;
};

} // namespace vantu
