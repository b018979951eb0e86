#include "Platform/Fake/FakeAudioHardware.h"

#include <algorithm>

namespace vantu {

namespace {

// One capture stream; its handler runs under `deliveryMutex`, so close() waits for a delivery in
// progress, as the real stream does.
struct FakeStreamCore {
    std::mutex deliveryMutex;
    quint32 deviceId = 0;
    bool running = false;
    bool open = false;
    AudioInputStream::ReadHandler handler;
};

} // namespace

struct FakeAudioHardware::State {
    mutable std::mutex mutex;
    QList<AudioHardwareDevice> devices;
    quint32 defaultInputId = 0;
    QHash<quint32, double> rates;
    int failingOpens = 0;
    AudioInputStream::Failure openFailure{AudioInputStream::Stage::device, 0};
    int failingStarts = 0;
    AudioInputStream::Failure startFailure{AudioInputStream::Stage::start, 0};
    int monitoringCalls = 0;
    int created = 0;
    int opens = 0;
    int starts = 0;
    std::vector<std::weak_ptr<FakeStreamCore>> streams;
};

namespace {

class FakeAudioInputStream final : public AudioInputStream {
public:
    explicit FakeAudioInputStream(std::shared_ptr<FakeAudioHardware::State> state)
        : m_state(std::move(state)), m_core(std::make_shared<FakeStreamCore>())
    {
        std::lock_guard lock(m_state->mutex);
        m_state->streams.push_back(m_core);
        ++m_state->created;
    }
    ~FakeAudioInputStream() override { close(); }

    std::optional<Failure> open(quint32 deviceId, ReadHandler handler, double& nativeSampleRate) override
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->opens;
        if (m_state->failingOpens > 0) {
            --m_state->failingOpens;
            return m_state->openFailure;
        }
        const bool exists = std::any_of(m_state->devices.cbegin(), m_state->devices.cend(),
                                        [deviceId](const AudioHardwareDevice& d) { return d.id == deviceId; });
        if (deviceId == 0 || !exists)
            return Failure{Stage::device, 5};
        nativeSampleRate = m_state->rates.value(deviceId, 48000.0);
        std::lock_guard delivery(m_core->deliveryMutex);
        m_core->deviceId = deviceId;
        m_core->handler = std::move(handler);
        m_core->open = true;
        return std::nullopt;
    }

    std::optional<Failure> start() override
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->starts;
        if (m_state->failingStarts > 0) {
            --m_state->failingStarts;
            return m_state->startFailure;
        }
        std::lock_guard delivery(m_core->deliveryMutex);
        if (!m_core->open)
            return Failure{Stage::start, 15};
        m_core->running = true;
        return std::nullopt;
    }

    void close() override
    {
        std::lock_guard delivery(m_core->deliveryMutex);
        m_core->running = false;
        m_core->open = false;
        m_core->handler = nullptr;
    }

private:
    std::shared_ptr<FakeAudioHardware::State> m_state;
    std::shared_ptr<FakeStreamCore> m_core;
};

} // namespace

FakeAudioHardware::FakeAudioHardware(QObject* parent)
    : AudioHardware(parent), m_state(std::make_shared<State>())
{
}

FakeAudioHardware::~FakeAudioHardware() = default;

void FakeAudioHardware::startMonitoring()
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->monitoringCalls;
}

QList<AudioHardwareDevice> FakeAudioHardware::devices() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->devices;
}

quint32 FakeAudioHardware::defaultInputDeviceId() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->defaultInputId;
}

std::unique_ptr<AudioInputStream> FakeAudioHardware::createInputStream()
{
    return std::make_unique<FakeAudioInputStream>(m_state);
}

void FakeAudioHardware::setDevices(const QList<AudioHardwareDevice>& devices)
{
    bool changed;
    {
        std::lock_guard lock(m_state->mutex);
        changed = m_state->devices != devices;
        m_state->devices = devices;
    }
    if (changed)
        Q_EMIT deviceListChanged();
}

void FakeAudioHardware::setDefaultInputDeviceId(quint32 id)
{
    bool changed;
    {
        std::lock_guard lock(m_state->mutex);
        changed = m_state->defaultInputId != id;
        m_state->defaultInputId = id;
    }
    if (changed)
        Q_EMIT defaultInputChanged();
}

void FakeAudioHardware::setNativeSampleRate(quint32 deviceId, double rate)
{
    std::lock_guard lock(m_state->mutex);
    m_state->rates.insert(deviceId, rate);
}

void FakeAudioHardware::failNextOpens(int count, AudioInputStream::Failure failure)
{
    std::lock_guard lock(m_state->mutex);
    m_state->failingOpens = count;
    m_state->openFailure = failure;
}

void FakeAudioHardware::failNextStarts(int count, AudioInputStream::Failure failure)
{
    std::lock_guard lock(m_state->mutex);
    m_state->failingStarts = count;
    m_state->startFailure = failure;
}

int FakeAudioHardware::deliver(quint32 deviceId, const float* samples, qsizetype frameCount)
{
    std::vector<std::shared_ptr<FakeStreamCore>> targets;
    {
        std::lock_guard lock(m_state->mutex);
        auto& streams = m_state->streams;
        streams.erase(std::remove_if(streams.begin(), streams.end(), [](const auto& w) { return w.expired(); }),
                      streams.end());
        for (const auto& weak : streams) {
            if (auto core = weak.lock())
                targets.push_back(std::move(core));
        }
    }
    int delivered = 0;
    for (const auto& core : targets) {
        std::lock_guard delivery(core->deliveryMutex);
        if (core->running && core->deviceId == deviceId && core->handler) {
            core->handler(samples, frameCount);
            ++delivered;
        }
    }
    return delivered;
}

int FakeAudioHardware::startMonitoringCalls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->monitoringCalls;
}

int FakeAudioHardware::streamsCreated() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->created;
}

int FakeAudioHardware::streamsRunning() const
{
    std::vector<std::shared_ptr<FakeStreamCore>> cores;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& weak : m_state->streams) {
            if (auto core = weak.lock())
                cores.push_back(std::move(core));
        }
    }
    int running = 0;
    for (const auto& core : cores) {
        std::lock_guard delivery(core->deliveryMutex);
        running += core->running ? 1 : 0;
    }
    return running;
}

int FakeAudioHardware::openAttempts() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->opens;
}

int FakeAudioHardware::startAttempts() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->starts;
}

} // namespace vantu
