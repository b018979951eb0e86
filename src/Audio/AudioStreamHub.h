#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/AudioFormat.h"
#include "Audio/AudioRingBuffer.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SerialQueue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vantu {

class AUHALInputRecorder;
class Timer;

// The one microphone stream of the process: at most one capture unit on the effective input
// device, whose 48 kHz mono buffers go to every subscriber (the dictation recorder, the level
// preview). While it runs it keeps the last 0.5 s as pre-roll for a new subscriber and the peak
// level since it was last read.
//
// With "alwaysListening" on the stream stays open between dictations and suspends itself 300 s
// after the last subscriber left; with it off, it opens on the first subscription and closes when
// the last subscriber leaves. It follows changes of the effective input device.
//
// Control calls (ensureRunning, stop, subscribe, addLiveSubscriber, switchDevice) come from the
// GUI thread and return at once: starts (opening the device, and 0.15 s + 0.30 s between failed
// attempts), teardowns, device switches and the idle suspension run in order on the stream's
// control queue, under one lock, so that a suspension never interleaves with a subscription that
// restarts the stream. Each queued step looks at the subscribers as they are when it runs. The
// registration of a subscriber and its pre-roll happen inside the call, so no buffer is lost to a
// start still under way.
//
// Handlers run on the running unit's capture queue, once per buffer, in capture order, one after
// the other in the order they subscribed. A handler may call unsubscribe() (what follows the last
// subscriber's leaving then runs on the GUI thread) but must not call subscribe().
class AudioStreamHub : public QObject {
    Q_OBJECT
public:
    struct SubscriberID {
        QUuid id;
        friend bool operator==(const SubscriberID&, const SubscriberID&) = default;
    };
    using BufferHandler = std::function<void(const AudioBuffer&)>;
    // Receives the pre-roll (oldest first) on the capture queue, before the handler's first buffer.
    using PreRollHandler = std::function<void(const AudioBufferList&)>;
    struct Subscription {
        AudioBufferList preRoll; // oldest first
        SubscriberID id;
    };

    static constexpr std::chrono::seconds idleTimeout{300};
    static constexpr double preRollDuration = 0.5;
    static constexpr int startAttempts = 3;

    // The process's stream, created on first use (on the GUI thread).
    static AudioStreamHub& shared();

    // A stream of its own (tests); the process uses shared().
    explicit AudioStreamHub(QObject* parent = nullptr);
    ~AudioStreamHub() override;

    // Starts the stream (on the control queue) if it is not running and the effective device is
    // alive, and follows device changes from then on. Arms no idle suspension.
    void ensureRunning();
    // Cancels a pending idle suspension, then closes the stream and empties the pre-roll on the
    // control queue. Subscribers stay registered and receive nothing until the stream starts again.
    void stop();
    // Registers the handler and takes the pre-roll in one step: every buffer is either in the
    // pre-roll or delivered to the handler. A suspended stream is restarted on the control queue.
    Subscription subscribe(BufferHandler handler);
    // The same, handing the pre-roll to `takePreRoll` within that step (on the calling thread), so
    // that whoever processes the pre-roll sees it before any live buffer.
    SubscriberID subscribe(BufferHandler handler, PreRollHandler takePreRoll);
    // Registers the handler (a suspended stream restarts as for subscribe()); the pre-roll stays
    // in the ring.
    SubscriberID addLiveSubscriber(BufferHandler handler);
    // Removes the handler (an unknown id is ignored); after the last one, closes the stream
    // ("alwaysListening" off) or arms the idle suspension (on).
    void unsubscribe(const SubscriberID& id);
    // Moves the stream to the current effective input device (on the control queue); subscribers
    // stay registered.
    void switchDevice();
    // Blocks until the control steps queued so far have run. Tests and shutdown; never the GUI
    // thread of a running application.
    void waitForPendingWork();
    // The highest buffer level (0 to 1) since the previous call; resets it to 0.
    float consumePeakLevel();

    AudioRingBuffer& ringBuffer() { return m_ringBuffer; }
    const AudioFormat& processingFormat() const { return m_processingFormat; }
    bool isRunning() const { return m_isRunning.load(); }
    quint32 currentDeviceID() const { return m_currentDeviceID.load(); }
    int subscriberCount() const;
    // True while an idle suspension is pending.
    bool isIdleSuspensionArmed() const;
    // Buffers received from capture units and handed to every subscriber so far.
    quint64 deliveredBufferCount() const { return m_deliveredBuffers.load(); }

private:
    // Everything named ...Locked runs on the control queue with m_stateMutex held.
    bool startLocked(quint32 deviceID);
    void teardownLocked();
    void restartForSubscribersLocked();
    void switchDeviceLocked();
    void handleDevicesDidChangeLocked(bool& armIdle);
    // Queues a restart of a suspended stream for the subscribers registered when it runs.
    void requestRestart();
    void cancelIdleSuspension();
    void installDeviceObserver();
    void armIdleTimer();
    void idleTimeoutFired(quint64 generation);
    void handleDevicesDidChange();
    void lastSubscriberLeft();
    void handleBuffer(const AudioBuffer& buffer);
    SubscriberID registerHandlerLocked(BufferHandler handler); // m_subscriberLock held
    bool isOnOwnThread() const;

    const AudioFormat m_processingFormat = AudioFormat::processingFormat();
    AudioRingBuffer m_ringBuffer{preRollDuration, AudioFormat::processingFormat().sampleRate};

    std::mutex m_stateMutex; // starts, teardowns and switches, on the control queue
    std::unique_ptr<AUHALInputRecorder> m_auhal;
    std::atomic<quint32> m_currentDeviceID{0};
    std::atomic<bool> m_isRunning{false};
    mutable std::mutex m_idleMutex;
    quint64 m_idleGeneration = 0; // a pending suspension runs only while this is unchanged
    bool m_idleArmed = false;
    std::optional<NotificationCenter::ObserverId> m_deviceObserver; // GUI thread only

    // The subscribers, and the ring's appends: a subscription drains the ring and registers under
    // it, so each buffer is either in its pre-roll or delivered to it.
    mutable std::mutex m_subscriberLock;
    // In subscription order; implicitly shared, so the copy made per buffer costs no allocation.
    QList<std::pair<SubscriberID, BufferHandler>> m_subscribers;
    std::atomic<quint64> m_deliveredBuffers{0};

    std::mutex m_peakLock;
    float m_peakLevel = 0;

    Timer* m_idleTimer = nullptr; // GUI thread only
    // Last member: destroyed first, after what it runs has finished.
    SerialQueue m_controlQueue{QStringLiteral("ai.vantu.audiohub.control")};
};

inline size_t qHash(const AudioStreamHub::SubscriberID& id, size_t seed = 0) noexcept
{
    return qHash(id.id, seed);
}

} // namespace vantu
