#pragma once

#include "Dictation/IndicatorViewModel.h"
#include "Dictation/RecordingState.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class SoundWaveNSView;
class Timer;

// The state behind the floating recording indicator: what the capsule shows, the microphone and
// mode chips above it with their timed hiding, the three actions its buttons call, and the one
// level meter. The indicator panel and the dictation engine write it; the indicator view only reads
// it. Every change signal fires only when its value changes (an equal write is stored silently; a
// NaN level always counts as a change); the actions and the pending chip hides always announce a
// write. GUI thread only.
class RecordingIndicatorViewModel : public QObject, public IndicatorViewModel {
    Q_OBJECT
    Q_PROPERTY(vantu::RecordingState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(float audioLevel READ audioLevel WRITE setAudioLevel NOTIFY audioLevelChanged)
    Q_PROPERTY(bool waveRevealed READ waveRevealed WRITE setWaveRevealed NOTIFY waveRevealedChanged)
    Q_PROPERTY(bool isBluetoothMicrophone READ isBluetoothMicrophone WRITE setIsBluetoothMicrophone NOTIFY isBluetoothMicrophoneChanged)
    Q_PROPERTY(bool modeIsManualOverride READ modeIsManualOverride WRITE setModeIsManualOverride NOTIFY modeIsManualOverrideChanged)
    Q_PROPERTY(bool micLabelVisible READ micLabelVisible NOTIFY micLabelVisibleChanged)
    Q_PROPERTY(bool modeLabelVisible READ modeLabelVisible NOTIFY modeLabelVisibleChanged)
public:
    // The chips' automatic hiding, after an unpinned reveal.
    static constexpr std::chrono::milliseconds labelHideDelay{2500};

    explicit RecordingIndicatorViewModel(QObject* parent = nullptr);
    ~RecordingIndicatorViewModel() override;

    RecordingState state() const override { return m_state; }
    void setState(const RecordingState& state) override;

    float audioLevel() const { return m_audioLevel; }
    void setAudioLevel(float level);

    bool waveRevealed() const { return m_waveRevealed; }
    void setWaveRevealed(bool revealed);

    std::optional<QString> microphoneName() const override { return m_microphoneName; }
    void setMicrophoneName(const std::optional<QString>& name) override;

    bool isBluetoothMicrophone() const { return m_isBluetoothMicrophone; }
    void setIsBluetoothMicrophone(bool bluetooth) override;

    std::optional<QString> modeName() const { return m_modeName; }
    void setModeName(const std::optional<QString>& name) override;

    bool modeIsManualOverride() const { return m_modeIsManualOverride; }
    void setModeIsManualOverride(bool manual) override;

    bool micLabelVisible() const { return m_micLabelVisible; }
    bool modeLabelVisible() const { return m_modeLabelVisible; }

    const std::function<void()>& onModeLabelTap() const { return m_onModeLabelTap; }
    void setOnModeLabelTap(std::function<void()> action);
    const std::function<void()>& onCancel() const { return m_onCancel; }
    void setOnCancel(std::function<void()> action) override;
    const std::function<void()>& onConfirm() const { return m_onConfirm; }
    void setOnConfirm(std::function<void()> action) override;

    // The level meter: created with the model, never replaced.
    SoundWaveNSView* soundWaveView() const { return m_soundWaveView.get(); }

    // The pending automatic hides (a cancelled one stays until the next unpinned reveal replaces
    // it); null before the first unpinned reveal.
    Timer* micHideWork() const { return m_micHideWork; }
    Timer* modeHideWork() const { return m_modeHideWork; }

    // Shows the chip; pinned, it stays until hidden, otherwise it hides itself 2.5 s after this
    // reveal (a pending hide from an earlier reveal is cancelled).
    void revealMicLabel(bool pinned) override;
    void hideMicLabel();
    void revealModeLabel(bool pinned) override;
    void hideModeLabel();

Q_SIGNALS:
    void stateChanged();
    void audioLevelChanged();
    void waveRevealedChanged();
    void microphoneNameChanged();
    void isBluetoothMicrophoneChanged();
    void modeNameChanged();
    void modeIsManualOverrideChanged();
    void micLabelVisibleChanged();
    void modeLabelVisibleChanged();
    void onModeLabelTapChanged();
    void onCancelChanged();
    void onConfirmChanged();
    void micHideWorkChanged();
    void modeHideWorkChanged();

private:
    void setMicLabelVisible(bool visible);
    void setModeLabelVisible(bool visible);
    // Cancels `work`, then (unpinned) replaces it with a new hide that runs `hide` after the delay.
    void reveal(Timer*& work, bool pinned, void (RecordingIndicatorViewModel::*setVisible)(bool),
                void (RecordingIndicatorViewModel::*workChanged)());

    RecordingState m_state;
    float m_audioLevel = 0.0f;
    bool m_waveRevealed = false;
    std::optional<QString> m_microphoneName;
    bool m_isBluetoothMicrophone = false;
    std::optional<QString> m_modeName;
    bool m_modeIsManualOverride = false;
    bool m_micLabelVisible = false;
    bool m_modeLabelVisible = false;
    std::function<void()> m_onModeLabelTap;
    std::function<void()> m_onCancel;
    std::function<void()> m_onConfirm;
    std::unique_ptr<SoundWaveNSView> m_soundWaveView;
    Timer* m_micHideWork = nullptr;
    Timer* m_modeHideWork = nullptr;
};

} // namespace vantu
