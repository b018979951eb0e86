#pragma once

#include "Foundation/Clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace vantu {

// The permissions the main window reminds the user of (microphone, Accessibility, screen recording,
// and the optional assistive technologies that web-site modes need), kept current by asking the
// platform's probe every 2 s while the window's content is on screen. All flags start true, so
// nothing is missing before the first refresh. A flag reports a change only when its value differs,
// so a tick that finds nothing new re-renders nothing. GUI thread.
class PermissionBannerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool micGranted READ micGranted NOTIFY micGrantedChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY screenRecordingGrantedChanged)
    Q_PROPERTY(bool assistiveTechnologyGranted READ assistiveTechnologyGranted NOTIFY assistiveTechnologyGrantedChanged)
    Q_PROPERTY(bool webSiteModesInUse READ webSiteModesInUse NOTIFY webSiteModesInUseChanged)
public:
    static constexpr std::chrono::milliseconds pollInterval{2000};

    // Asks PermissionProbe::shared(), with timers of Clock::shared().
    // `webSiteModesInUse` tells whether an enabled mode is bound to a web site (the only users of
    // assistive technologies); absent: none is.
    explicit PermissionBannerState(QObject* parent = nullptr, std::function<bool()> webSiteModesInUse = {});
    ~PermissionBannerState() override;

    bool micGranted() const { return m_micGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    bool assistiveTechnologyGranted() const { return m_assistiveTechnologyGranted; }
    bool webSiteModesInUse() const { return m_webSiteModesInUse; }
    // True when the assistive-technology line applies: a web-site mode is in use and the desktop's
    // assistive technologies are off.
    bool assistiveTechnologyMissing() const { return m_webSiteModesInUse && !m_assistiveTechnologyGranted; }
    bool isPolling() const { return m_timer != nullptr; }

    // Reads the checks (none of them prompts) and stores them.
    void refresh();
    // Refreshes now, then every 2 s; a running poll is replaced, so there is never more than one.
    void startPolling();
    void stopPolling();

    // True when the banner has a line to show: the microphone or Accessibility is missing, screen
    // recording is while screen context is on, or assistive technologies are while a web-site mode
    // is in use.
    bool hasMissingPermissions(bool screenContextEnabled) const;

Q_SIGNALS:
    void micGrantedChanged();
    void accessibilityGrantedChanged();
    void screenRecordingGrantedChanged();
    void assistiveTechnologyGrantedChanged();
    void webSiteModesInUseChanged();
    void isPollingChanged();

private:
    bool m_micGranted = true;
    bool m_accessibilityGranted = true;
    bool m_screenRecordingGranted = true;
    bool m_assistiveTechnologyGranted = true;
    bool m_webSiteModesInUse = false;
    std::function<bool()> m_webSiteModesInUseQuery;
    QPointer<Timer> m_timer;
};

} // namespace vantu
