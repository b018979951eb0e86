#pragma once

// Shared set-up for the tests of the microphone stream, the recorder's capture and the level
// preview: a fake audio system with two microphones, a recording crash reporter, the test clock,
// a clean "alwaysListening" setting and device choice, a log recorder and a counting signal.

#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Support/TestSupport.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace vantu::test {

// Records every log message while alive (printing nothing), so tests can check exact lines.
class CapturedLog {
public:
    CapturedLog() { s_current = this; m_previous = qInstallMessageHandler(&CapturedLog::handle); }
    ~CapturedLog() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // The messages logged under "ai.vantu.app." + `category`.
    QStringList messages(const QString& category) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList result;
        for (const auto& [lineCategory, message] : m_lines) {
            if (lineCategory == QStringLiteral("ai.vantu.app.") + category)
                result.append(message);
        }
        return result;
    }
    void clear() { QMutexLocker lock(&m_mutex); m_lines.clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (CapturedLog* log = s_current) {
            QMutexLocker lock(&log->m_mutex);
            log->m_lines.append({QString::fromUtf8(context.category ? context.category : ""), message});
        }
    }

    static inline CapturedLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<std::pair<QString, QString>> m_lines;
};

// Buffers a handler received, on the capture queue.
struct BufferCollector {
    std::mutex mutex;
    AudioBufferList buffers;

    AudioStreamHub::BufferHandler handler()
    {
        return [this](const AudioBuffer& buffer) {
            std::lock_guard lock(mutex);
            buffers.push_back(buffer);
        };
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return buffers.size();
    }
    std::vector<float> samples()
    {
        std::lock_guard lock(mutex);
        std::vector<float> all;
        for (const AudioBuffer& buffer : buffers)
            all.insert(all.end(), buffer.samples().begin(), buffer.samples().end());
        return all;
    }
};

inline std::vector<float> samplesOf(const AudioBufferList& buffers)
{
    std::vector<float> all;
    for (const AudioBuffer& buffer : buffers)
        all.insert(all.end(), buffer.samples().begin(), buffer.samples().end());
    return all;
}

// True when `samples` are the counting signal's values first, first + 1, … (exact in float).
inline bool isCountingRun(const std::vector<float>& samples, qint64 first)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != float(first + qint64(i)))
            return false;
    }
    return true;
}

class StreamTestBase : public ::testing::Test {
protected:
    static constexpr quint32 usbMic = 7;
    static constexpr quint32 headset = 8;
    static constexpr qsizetype bufferFrames = 480;

    void SetUp() override
    {
        AudioHardware::setShared(&hardware);
        CrashReporter::setShared(&reporter);
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceID.key(),
                                   SettingsKeys::selectedAudioDeviceName.key(), SettingsKeys::alwaysListening.key()})
            UserDefaults::standard().remove(key);
        hardware.setDevices({
            AudioHardwareDevice{usbMic, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"), true, AudioTransport::external},
            AudioHardwareDevice{headset, QStringLiteral("bt-headset"), QStringLiteral("Headset"), true,
                                AudioTransport::bluetooth},
        });
        hardware.setDefaultInputDeviceId(usbMic);
        // Device changes of the fake reach the stream as the notification.
        AudioDeviceManager::startListening();
        hub = std::make_unique<AudioStreamHub>();
    }
    void TearDown() override
    {
        hub.reset();
        AudioHardware::setShared(nullptr);
        CrashReporter::setShared(nullptr);
    }

    static void setAlwaysListening(bool on) { UserDefaults::standard().setBool(SettingsKeys::alwaysListening.key(), on); }

    // Delivers `count` buffers of the counting signal (continuing where the last call ended) on
    // `device` and waits until the stream has handed them out. Returns false when the device had no
    // running stream once the stream's queued starts and stops had run.
    bool feed(int count, quint32 device = usbMic)
    {
        hub->waitForPendingWork();
        const quint64 before = hub->deliveredBufferCount();
        for (int i = 0; i < count; ++i) {
            std::vector<float> samples(static_cast<size_t>(bufferFrames));
            for (float& sample : samples)
                sample = float(nextSample++);
            if (hardware.deliver(device, samples.data(), bufferFrames) == 0)
                return false;
        }
        return waitUntil([&] { return hub->deliveredBufferCount() >= before + quint64(count); });
    }

    // Delivers one buffer of constant samples and waits until it was handed out.
    bool feedConstant(float value, quint32 device = usbMic)
    {
        hub->waitForPendingWork();
        const quint64 before = hub->deliveredBufferCount();
        const std::vector<float> samples(static_cast<size_t>(bufferFrames), value);
        if (hardware.deliver(device, samples.data(), bufferFrames) == 0)
            return false;
        return waitUntil([&] { return hub->deliveredBufferCount() >= before + 1; });
    }

    QStringList breadcrumbMessages(const QString& category) const
    {
        QStringList messages;
        for (const auto& crumb : reporter.breadcrumbs(category))
            messages.append(crumb.message);
        return messages;
    }

    ScopedTestClock clock;
    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
    CapturedLog log;
    std::unique_ptr<AudioStreamHub> hub;
    qint64 nextSample = 0;
};

} // namespace vantu::test
