#pragma once

#include "Platform/AudioHardware.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace vantu {

// In-memory audio hardware for tests: a device table the test sets, capture streams whose
// failures the test chooses, and fragments the test delivers (from any thread, as an audio
// system's own thread would).
class FakeAudioHardware final : public AudioHardware {
    Q_OBJECT
public:
    explicit FakeAudioHardware(QObject* parent = nullptr);
    ~FakeAudioHardware() override;

    void startMonitoring() override;
    QList<AudioHardwareDevice> devices() const override;
    quint32 defaultInputDeviceId() const override;
    std::unique_ptr<AudioInputStream> createInputStream() override;

    // Replaces the table; emits deviceListChanged when it differs.
    void setDevices(const QList<AudioHardwareDevice>& devices);
    // Emits defaultInputChanged when it differs.
    void setDefaultInputDeviceId(quint32 id);
    // The native rate of a device's streams (48000 unless set).
    void setNativeSampleRate(quint32 deviceId, double rate);
    // The next `count` open() (or start()) calls fail with `failure`.
    void failNextOpens(int count, AudioInputStream::Failure failure);
    void failNextStarts(int count, AudioInputStream::Failure failure);

    // Hands `frameCount` samples to every started, unclosed stream on the device, on the calling
    // thread. Returns the number of streams that received them.
    int deliver(quint32 deviceId, const float* samples, qsizetype frameCount);

    int startMonitoringCalls() const;
    int streamsCreated() const;
    int streamsRunning() const;
    int openAttempts() const;
    int startAttempts() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace vantu
