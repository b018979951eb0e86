#pragma once

#include "Audio/AudioStreamHub.h"
#include "Audio/NoiseProcessor.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vantu {

// Drives the live input-level bars of the settings screen: while started it listens to the shared
// microphone stream (without taking its pre-roll), measures the level of the noise-suppressed
// signal at most 15 times a second, smooths it (fast rise, slower fall) and publishes it as
// `level` on the GUI thread. It also moves the stream to a newly chosen input device.
class MicrophonePreview : public QObject {
    Q_OBJECT
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
public:
    // On the process's shared stream, or on `hub` (which must outlive the preview). The noise
    // processor's denoisers come from `makeDenoiser`.
    explicit MicrophonePreview(QObject* parent = nullptr);
    explicit MicrophonePreview(AudioStreamHub& hub, NoiseProcessor::DenoiserFactory makeDenoiser = &Denoiser::create,
                               QObject* parent = nullptr);
    ~MicrophonePreview() override;

    // Subscribes to the stream (a running preview is stopped first) and publishes from level 0.
    void start();
    // Unsubscribes (closing the stream when nobody else uses it and "alwaysListening" is off) and
    // sets the level to 0. Buffers still under way are ignored.
    void stop();
    // Moves the stream, and with it this preview's subscription, to the effective input device.
    void switchDevice();

    float level() const { return m_level; }
    const std::optional<AudioStreamHub::SubscriberID>& subscriberID() const { return m_subscriberID; }

    // One smoothing step from `previous` toward `measured`: a rise covers 70 % of the distance, a
    // fall multiplies by 0.64, and a fall below 0.01 ends at 0.
    static float smoothedLevel(float previous, float measured);

Q_SIGNALS:
    void levelChanged(float level);
    void subscriberIDChanged();

private:
    class LevelSmoother;
    class LevelBox;

    void setLevel(float level);
    AudioStreamHub& hub() const;

    float m_level = 0;
    std::optional<AudioStreamHub::SubscriberID> m_subscriberID;
    std::shared_ptr<NoiseProcessor> m_noiseProcessor;
    std::shared_ptr<LevelSmoother> m_smoother;
    std::shared_ptr<LevelBox> m_levelBox;
    AudioStreamHub* m_hub = nullptr;        // null: the shared stream
    AudioStreamHub* m_runningHub = nullptr; // the stream of the current subscription
};

} // namespace vantu
