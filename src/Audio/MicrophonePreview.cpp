#include "Audio/MicrophonePreview.h"

#include "Audio/AudioBreadcrumb.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioLevelProcessor.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <mutex>

VANTU_LOGGING_CATEGORY(lcMicPreview, "MicPreview")

namespace vantu {

// The smoothed level and the time of the last published update, written by the stream handler and
// reset by start and stop.
class MicrophonePreview::LevelSmoother {
public:
    std::mutex lock;
    float value = 0;
    std::optional<qint64> lastUpdateMs; // absent: the distant past
};

// The level callback, run on the GUI thread. `generation` changes with every start and stop, so a
// level measured for an earlier run is never published.
class MicrophonePreview::LevelBox {
public:
    std::mutex lock;
    std::function<void(float)> onLevel; // absent while the preview is stopped
    quint64 generation = 0;
};

MicrophonePreview::MicrophonePreview(QObject* parent)
    : MicrophonePreview(AudioStreamHub::shared(), &Denoiser::create, parent)
{
    m_hub = nullptr;
}

MicrophonePreview::MicrophonePreview(AudioStreamHub& hub, NoiseProcessor::DenoiserFactory makeDenoiser, QObject* parent)
    : QObject(parent)
    , m_noiseProcessor(std::make_shared<NoiseProcessor>(std::move(makeDenoiser)))
    , m_smoother(std::make_shared<LevelSmoother>())
    , m_levelBox(std::make_shared<LevelBox>())
    , m_hub(&hub)
{
}

MicrophonePreview::~MicrophonePreview()
{
    {
        std::lock_guard lock(m_levelBox->lock);
        m_levelBox->onLevel = nullptr;
        ++m_levelBox->generation;
    }
    if (m_subscriberID && m_runningHub)
        m_runningHub->unsubscribe(*m_subscriberID);
}

AudioStreamHub& MicrophonePreview::hub() const
{
    return m_hub ? *m_hub : AudioStreamHub::shared();
}

float MicrophonePreview::smoothedLevel(float previous, float measured)
{
    if (measured > previous)
        return previous + (measured - previous) * 0.7f;
    const float fallen = previous * 0.64f;
    return fallen < 0.01f ? 0.0f : fallen;
}

void MicrophonePreview::start()
{
    stop();

    m_noiseProcessor->reset();
    {
        std::lock_guard lock(m_smoother->lock);
        m_smoother->value = 0;
        m_smoother->lastUpdateMs.reset();
    }
    {
        std::lock_guard lock(m_levelBox->lock);
        ++m_levelBox->generation;
        m_levelBox->onLevel = [preview = QPointer<MicrophonePreview>(this)](float value) {
            if (preview)
                preview->setLevel(value);
        };
    }

    const std::shared_ptr<NoiseProcessor> processor = m_noiseProcessor;
    const std::shared_ptr<LevelSmoother> smoother = m_smoother;
    const std::shared_ptr<LevelBox> box = m_levelBox;
    // The handler holds only what it needs, never the preview.
    auto handler = [processor, smoother, box](const AudioBuffer& buffer) {
        quint64 generation = 0;
        {
            std::lock_guard lock(box->lock);
            if (!box->onLevel)
                return;
            generation = box->generation;
        }
        const AudioBuffer denoised = processor->process(buffer);
        const qint64 now = Clock::shared().now().toMSecsSinceEpoch();
        float value = 0;
        {
            std::lock_guard lock(smoother->lock);
            if (smoother->lastUpdateMs && (now - *smoother->lastUpdateMs) * 15 < 1000) // under 1/15 s
                return;
            smoother->lastUpdateMs = now;
            value = smoothedLevel(smoother->value, AudioLevelProcessor::level(denoised));
            smoother->value = value;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(app, [box, generation, value] {
            std::function<void(float)> onLevel;
            {
                std::lock_guard lock(box->lock);
                if (box->generation != generation)
                    return;
                onLevel = box->onLevel;
            }
            if (onLevel)
                onLevel(value);
        }, Qt::QueuedConnection);
    };

    m_runningHub = &hub();
    m_subscriberID = m_runningHub->addLiveSubscriber(std::move(handler));
    Q_EMIT subscriberIDChanged();
    qCInfo(lcMicPreview) << "Mic preview started (via AudioStreamHub)";
}

void MicrophonePreview::stop()
{
    {
        std::lock_guard lock(m_levelBox->lock);
        m_levelBox->onLevel = nullptr;
        ++m_levelBox->generation;
    }
    if (m_subscriberID) {
        (m_runningHub ? *m_runningHub : hub()).unsubscribe(*m_subscriberID);
        m_subscriberID.reset();
        m_runningHub = nullptr;
        Q_EMIT subscriberIDChanged();
    }
    {
        std::lock_guard lock(m_smoother->lock);
        m_smoother->value = 0;
    }
    setLevel(0);
    qCInfo(lcMicPreview) << "Mic preview stopped";
}

void MicrophonePreview::switchDevice()
{
    const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
    const QString name = AudioDeviceManager::deviceName(device).value_or(QStringLiteral("Unknown"));
    leaveAudioBreadcrumb(QStringLiteral("audio.preview"), QStringLiteral("switchDevice: ") + name,
                         {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(device)},
                          {QStringLiteral("isBluetooth"), AudioDeviceManager::isBluetooth(device)}});
    qCInfo(lcMicPreview) << "Switching device via hub";
    hub().switchDevice();
}

void MicrophonePreview::setLevel(float level)
{
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged(level);
}

} // namespace vantu
