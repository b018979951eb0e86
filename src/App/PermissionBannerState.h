#pragma once

#include "Foundation/Clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>

namespace vantu {



// The three permissions the main window reminds the user of (microphone, Accessibility, screen
// recording), kept current by asking the platform's probe every 2 s while the window's content is
// on screen. All flags start true, so nothing is missing before the first refresh. A flag reports a
// change only when its value differs, so a tick that finds nothing new re-renders nothing. GUI
// thread.
class PermissionBannerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool micGranted READ micGranted NOTIFY micGrantedChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY screenRecordingGrantedChanged)
public:
    static constexpr std::chrono::milliseconds pollInterval{2000};

    // Asks PermissionProbe::shared(), with timers of Clock::shared().
    explicit PermissionBannerState(QObject* parent = nullptr);
    ~PermissionBannerState() override;

    bool micGranted() const { return m_micGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    bool isPolling() const { return m_timer != nullptr; }

    // Reads the three checks (none of them prompts) and stores them.
    void refresh();
    // Refreshes now, then every 2 s; a running poll is replaced, so there is never more than one.
    void startPolling();
    void stopPolling();

    // True when the banner has a line to show: the microphone or Accessibility is missing, or
    // screen recording is while screen context is on.
    bool hasMissingPermissions(bool screenContextEnabled) const;

Q_SIGNALS:
    void micGrantedChanged();
    void accessibilityGrantedChanged();
    void screenRecordingGrantedChanged();
    void isPollingChanged();

private:
    bool m_micGranted = true;
    bool m_accessibilityGranted = true;
    bool m_screenRecordingGranted = true;
    QPointer<Timer> m_timer;
};

} // namespace vantu
