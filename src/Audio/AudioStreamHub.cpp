#include "Audio/AudioStreamHub.h"

#include "Audio/AUHALInputRecorder.h"
#include "Audio/AudioBreadcrumb.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioLevelProcessor.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/VantuError.h"
#include "Platform/CrashReporter.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <exception>

VANTU_LOGGING_CATEGORY(lcAudioStreamHub, "AudioStreamHub")

namespace vantu {

namespace {

constexpr std::chrono::milliseconds retryStep{150};

QString deviceNameOrUnknown(quint32 deviceID)
{
    return AudioDeviceManager::deviceName(deviceID).value_or(QStringLiteral("Unknown"));
}

} // namespace

AudioStreamHub& AudioStreamHub::shared()
{
    static AudioStreamHub* const instance = [] {
        auto* hub = new AudioStreamHub;
        if (QCoreApplication* app = QCoreApplication::instance(); app && hub->thread() != app->thread())
            hub->moveToThread(app->thread());
        return hub;
    }();
    return *instance;
}

AudioStreamHub::AudioStreamHub(QObject* parent)
    : QObject(parent)
{
}

AudioStreamHub::~AudioStreamHub()
{
    // Nothing queued may run once the rest of this object is gone.
    waitForPendingWork();
    cancelIdleSuspension();
    delete m_idleTimer;
    m_idleTimer = nullptr;
    std::lock_guard lock(m_stateMutex);
    teardownLocked();
    m_ringBuffer.removeAll();
}

bool AudioStreamHub::isOnOwnThread() const
{
    return QThread::currentThread() == thread();
}

int AudioStreamHub::subscriberCount() const
{
    std::lock_guard lock(m_subscriberLock);
    return int(m_subscribers.size());
}

bool AudioStreamHub::isIdleSuspensionArmed() const
{
    std::lock_guard lock(m_idleMutex);
    return m_idleArmed;
}

void AudioStreamHub::waitForPendingWork()
{
    if (m_controlQueue.isCurrent())
        return;
    m_controlQueue.sync([] {});
}

void AudioStreamHub::ensureRunning()
{
    // Followed from here on even when the device is missing now: plugging one in starts the stream.
    installDeviceObserver();
    m_controlQueue.async([this] {
        std::lock_guard lock(m_stateMutex);
        if (m_isRunning.load())
            return;
        const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
        if (!AudioDeviceManager::isAlive(device)) {
            qCWarning(lcAudioStreamHub, "Device %u is not alive, deferring start", device);
            return;
        }
        startLocked(device);
    });
}

bool AudioStreamHub::startLocked(quint32 deviceID)
{
    std::exception_ptr lastError;
    QString lastErrorText;
    for (int attempt = 1; attempt <= startAttempts; ++attempt) {
        if (attempt > 1) {
            qCInfo(lcAudioStreamHub, "PulseAudio stream start retry %ld/%ld", long(attempt), long(startAttempts));
            // On the control queue, never on the GUI thread.
            Clock::shared().sleep(retryStep * (attempt - 1));
        }
        auto recorder = std::make_unique<AUHALInputRecorder>();
        try {
            recorder->setup(deviceID);
        } catch (const std::exception& error) {
            lastError = std::current_exception();
            lastErrorText = describe(error);
            qCWarning(lcAudioStreamHub).noquote()
                << QStringLiteral("PulseAudio stream setup attempt %1 failed: %2").arg(attempt).arg(lastErrorText);
            continue;
        }
        // The hub outlives every unit it starts: its destructor tears the unit down, after which
        // nothing is delivered.
        recorder->setOnBuffer([this](const AudioBuffer& buffer) { handleBuffer(buffer); });
        try {
            recorder->start();
        } catch (const std::exception& error) {
            lastError = std::current_exception();
            lastErrorText = describe(error);
            qCWarning(lcAudioStreamHub).noquote()
                << QStringLiteral("PulseAudio stream start attempt %1 failed: %2").arg(attempt).arg(lastErrorText);
            recorder->teardown();
            continue;
        }

        m_auhal = std::move(recorder);
        m_currentDeviceID.store(deviceID);
        m_isRunning.store(true);
        qCInfo(lcAudioStreamHub, "AudioStreamHub started — device %u (%s)", deviceID,
               qUtf8Printable(deviceNameOrUnknown(deviceID)));
        leaveAudioBreadcrumb(QStringLiteral("audio.hub"), QStringLiteral("Started"),
                             {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(deviceID)},
                              {QStringLiteral("attempt"), attempt}});
        // A stream started by a subscription follows device changes too, not only one started at
        // launch. The observation belongs to the GUI thread.
        QMetaObject::invokeMethod(this, [this] { installDeviceObserver(); }, Qt::QueuedConnection);
        return true;
    }

    qCWarning(lcAudioStreamHub).noquote()
        << QStringLiteral("AudioStreamHub failed to start after %1 attempts: %2").arg(startAttempts).arg(lastErrorText);
    try {
        if (lastError)
            std::rethrow_exception(lastError);
    } catch (const std::exception& error) {
        CrashReporter::shared().captureError(error, QStringLiteral("audio"),
                                             {{QStringLiteral("component"), QStringLiteral("AudioStreamHub")},
                                              {QStringLiteral("deviceID"), QVariant::fromValue<quint32>(deviceID)}});
    }
    return false;
}

void AudioStreamHub::teardownLocked()
{
    if (!m_auhal)
        return;
    // Once this returns nothing more is delivered, including buffers still queued.
    m_auhal->teardown();
    m_auhal.reset();
    m_isRunning.store(false);
    m_currentDeviceID.store(0);
    qCInfo(lcAudioStreamHub, "AudioStreamHub PulseAudio stream torn down");
}

void AudioStreamHub::cancelIdleSuspension()
{
    {
        // A suspension already queued for the control queue sees the new generation and does nothing.
        std::lock_guard lock(m_idleMutex);
        ++m_idleGeneration;
        m_idleArmed = false;
    }
    if (isOnOwnThread() && m_idleTimer)
        m_idleTimer->stop();
}

void AudioStreamHub::requestRestart()
{
    m_controlQueue.async([this] {
        std::lock_guard lock(m_stateMutex);
        restartForSubscribersLocked();
    });
}

void AudioStreamHub::restartForSubscribersLocked()
{
    // Whoever asked may have left again before this step ran.
    if (m_isRunning.load() || subscriberCount() == 0)
        return;
    const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
    if (!AudioDeviceManager::isAlive(device)) {
        qCWarning(lcAudioStreamHub, "Device %u is not alive, cannot restart", device);
        return;
    }
    qCInfo(lcAudioStreamHub, "Restarting PulseAudio stream after idle suspension");
    startLocked(device);
}

AudioStreamHub::SubscriberID AudioStreamHub::registerHandlerLocked(BufferHandler handler)
{
    const SubscriberID id{QUuid::createUuid()};
    m_subscribers.append({id, std::move(handler)});
    return id;
}

AudioStreamHub::Subscription AudioStreamHub::subscribe(BufferHandler handler)
{
    Subscription subscription;
    subscription.id = subscribe(std::move(handler), [&subscription](const AudioBufferList& preRoll) {
        subscription.preRoll = preRoll;
    });
    return subscription;
}

AudioStreamHub::SubscriberID AudioStreamHub::subscribe(BufferHandler handler, PreRollHandler takePreRoll)
{
    cancelIdleSuspension();
    SubscriberID id;
    {
        // handleBuffer appends to the ring and picks its handlers under the same lock: no buffer
        // arrives between the drain and the registration, and the pre-roll is handed over before
        // the handler's first live buffer.
        std::lock_guard lock(m_subscriberLock);
        const AudioBufferList preRoll = m_ringBuffer.drain();
        if (takePreRoll)
            takePreRoll(preRoll);
        id = registerHandlerLocked(std::move(handler));
    }
    requestRestart();
    return id;
}

AudioStreamHub::SubscriberID AudioStreamHub::addLiveSubscriber(BufferHandler handler)
{
    cancelIdleSuspension();
    SubscriberID id;
    {
        std::lock_guard lock(m_subscriberLock);
        id = registerHandlerLocked(std::move(handler));
    }
    requestRestart();
    return id;
}

void AudioStreamHub::unsubscribe(const SubscriberID& id)
{
    int remaining = 0;
    {
        std::lock_guard lock(m_subscriberLock);
        m_subscribers.removeIf([&id](const auto& entry) { return entry.first == id; });
        remaining = int(m_subscribers.size());
    }
    if (remaining > 0)
        return;
    if (isOnOwnThread()) {
        lastSubscriberLeft();
        return;
    }
    // From a handler (the capture queue cannot tear down its own unit) or another thread: the rest
    // runs on the GUI thread, without waiting for it.
    QMetaObject::invokeMethod(this, [this] { lastSubscriberLeft(); }, Qt::QueuedConnection);
}

void AudioStreamHub::lastSubscriberLeft()
{
    if (subscriberCount() > 0)
        return; // someone subscribed again in the meantime
    if (!SettingsKeys::alwaysListening.value()) {
        qCInfo(lcAudioStreamHub, "alwaysListening=false — teardown immediately after unsubscribe");
        m_controlQueue.async([this] {
            std::lock_guard lock(m_stateMutex);
            if (subscriberCount() > 0)
                return; // a subscription came in before this step ran
            teardownLocked();
            m_ringBuffer.removeAll();
        });
        return;
    }
    armIdleTimer();
}

void AudioStreamHub::armIdleTimer()
{
    cancelIdleSuspension();
    quint64 generation = 0;
    {
        std::lock_guard lock(m_idleMutex);
        generation = m_idleGeneration;
        m_idleArmed = true;
    }
    delete m_idleTimer; // on the GUI thread, never from its own timeout
    m_idleTimer = Clock::shared().createTimer(this);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &Timer::timeout, this, [this, generation] {
        m_controlQueue.async([this, generation] { idleTimeoutFired(generation); });
    });
    m_idleTimer->start(std::chrono::duration_cast<std::chrono::milliseconds>(idleTimeout));
}

void AudioStreamHub::idleTimeoutFired(quint64 generation)
{
    {
        std::lock_guard lock(m_idleMutex);
        if (generation != m_idleGeneration)
            return; // cancelled or re-armed after this one was queued
        m_idleArmed = false;
    }
    std::lock_guard lock(m_stateMutex);
    if (subscriberCount() != 0)
        return;
    qCInfo(lcAudioStreamHub, "Idle timeout — suspending PulseAudio stream");
    leaveAudioBreadcrumb(QStringLiteral("audio.hub"), QStringLiteral("Idle suspend"));
    teardownLocked();
    m_ringBuffer.removeAll();
}

void AudioStreamHub::stop()
{
    cancelIdleSuspension();
    m_controlQueue.async([this] {
        std::lock_guard lock(m_stateMutex);
        teardownLocked();
        m_ringBuffer.removeAll();
    });
}

void AudioStreamHub::installDeviceObserver()
{
    if (m_deviceObserver)
        return;
    m_deviceObserver = NotificationCenter::defaultCenter().addObserver(
        AudioDeviceManager::devicesDidChangeNotification, this,
        [this](const Notification&) { handleDevicesDidChange(); });
}

void AudioStreamHub::handleDevicesDidChange()
{
    m_controlQueue.async([this] {
        bool armIdle = false;
        {
            std::lock_guard lock(m_stateMutex);
            handleDevicesDidChangeLocked(armIdle);
        }
        // The idle timer belongs to the GUI thread.
        if (armIdle)
            QMetaObject::invokeMethod(this, [this] { armIdleTimer(); }, Qt::QueuedConnection);
    });
}

void AudioStreamHub::handleDevicesDidChangeLocked(bool& armIdle)
{
    const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
    const quint32 current = m_currentDeviceID.load();
    if (device == current)
        return;
    if (!m_isRunning.load()) {
        // A stopped stream (suspended, failed, or turned off) reopens only for someone: a
        // subscriber, or the always-listening setting, which then suspends it again when idle.
        const bool hasSubscribers = subscriberCount() > 0;
        if (!hasSubscribers && !SettingsKeys::alwaysListening.value())
            return;
        armIdle = !hasSubscribers;
    }
    qCInfo(lcAudioStreamHub, "Effective device changed: %u → %u", current, device);
    switchDeviceLocked();
    armIdle = armIdle && m_isRunning.load();
}

void AudioStreamHub::switchDevice()
{
    m_controlQueue.async([this] {
        std::lock_guard lock(m_stateMutex);
        switchDeviceLocked();
    });
}

void AudioStreamHub::switchDeviceLocked()
{
    const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
    const QString name = deviceNameOrUnknown(device);
    qCInfo(lcAudioStreamHub, "Switching device to %s (%u)", qUtf8Printable(name), device);
    leaveAudioBreadcrumb(QStringLiteral("audio.hub"), QStringLiteral("Device switch: ") + name,
                         {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(device)},
                          {QStringLiteral("isBluetooth"), AudioDeviceManager::isBluetooth(device)}});
    teardownLocked();
    m_ringBuffer.removeAll();
    if (AudioDeviceManager::isAlive(device))
        startLocked(device);
    else
        qCWarning(lcAudioStreamHub, "New device %u is not alive after switch", device);
}

void AudioStreamHub::handleBuffer(const AudioBuffer& buffer)
{
    const float level = AudioLevelProcessor::level(buffer);
    {
        std::lock_guard lock(m_peakLock);
        m_peakLevel = std::max(m_peakLevel, level);
    }
    QList<std::pair<SubscriberID, BufferHandler>> subscribers;
    {
        std::lock_guard lock(m_subscriberLock);
        m_ringBuffer.append(buffer);
        subscribers = m_subscribers;
    }
    for (const auto& [id, handler] : std::as_const(subscribers)) {
        if (handler)
            handler(buffer);
    }
    m_deliveredBuffers.fetch_add(1);
}

float AudioStreamHub::consumePeakLevel()
{
    std::lock_guard lock(m_peakLock);
    const float peak = m_peakLevel;
    m_peakLevel = 0;
    return peak;
}

} // namespace vantu
