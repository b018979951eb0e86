#include "Indicator/RecordingIndicatorViewModel.h"

#include "Foundation/Clock.h"
#include "Indicator/SoundWaveNSView.h"

namespace vantu {

RecordingIndicatorViewModel::RecordingIndicatorViewModel(QObject* parent)
    : QObject(parent)
    , m_soundWaveView(std::make_unique<SoundWaveNSView>())
{
}

RecordingIndicatorViewModel::~RecordingIndicatorViewModel() = default;

void RecordingIndicatorViewModel::setState(const RecordingState& state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void RecordingIndicatorViewModel::setAudioLevel(float level)
{
    // IEEE comparison: NaN never equals the stored level, so storing one always notifies.
    if (level == m_audioLevel)
        return;
    m_audioLevel = level;
    Q_EMIT audioLevelChanged();
}

void RecordingIndicatorViewModel::setWaveRevealed(bool revealed)
{
    if (revealed == m_waveRevealed)
        return;
    m_waveRevealed = revealed;
    Q_EMIT waveRevealedChanged();
}

void RecordingIndicatorViewModel::setMicrophoneName(const std::optional<QString>& name)
{
    if (name == m_microphoneName)
        return;
    m_microphoneName = name;
    Q_EMIT microphoneNameChanged();
}

void RecordingIndicatorViewModel::setIsBluetoothMicrophone(bool bluetooth)
{
    if (bluetooth == m_isBluetoothMicrophone)
        return;
    m_isBluetoothMicrophone = bluetooth;
    Q_EMIT isBluetoothMicrophoneChanged();
}

void RecordingIndicatorViewModel::setModeName(const std::optional<QString>& name)
{
    if (name == m_modeName)
        return;
    m_modeName = name;
    Q_EMIT modeNameChanged();
}

void RecordingIndicatorViewModel::setModeIsManualOverride(bool manual)
{
    if (manual == m_modeIsManualOverride)
        return;
    m_modeIsManualOverride = manual;
    Q_EMIT modeIsManualOverrideChanged();
}

void RecordingIndicatorViewModel::setMicLabelVisible(bool visible)
{
    if (visible == m_micLabelVisible)
        return;
    m_micLabelVisible = visible;
    Q_EMIT micLabelVisibleChanged();
}

void RecordingIndicatorViewModel::setModeLabelVisible(bool visible)
{
    if (visible == m_modeLabelVisible)
        return;
    m_modeLabelVisible = visible;
    Q_EMIT modeLabelVisibleChanged();
}

void RecordingIndicatorViewModel::setOnModeLabelTap(std::function<void()> action)
{
    m_onModeLabelTap = std::move(action);
    Q_EMIT onModeLabelTapChanged();
}

void RecordingIndicatorViewModel::setOnCancel(std::function<void()> action)
{
    m_onCancel = std::move(action);
    Q_EMIT onCancelChanged();
}

void RecordingIndicatorViewModel::setOnConfirm(std::function<void()> action)
{
    m_onConfirm = std::move(action);
    Q_EMIT onConfirmChanged();
}

void RecordingIndicatorViewModel::reveal(Timer*& work, bool pinned,
                                         void (RecordingIndicatorViewModel::*setVisible)(bool),
                                         void (RecordingIndicatorViewModel::*workChanged)())
{
    if (work != nullptr)
        work->stop();
    (this->*setVisible)(true);
    if (pinned)
        return;
    // The hide is a child of the model: it goes with it and can never run on a model that is gone.
    Timer* hide = Clock::shared().createTimer(this);
    hide->setSingleShot(true);
    connect(hide, &Timer::timeout, this, [this, setVisible] { (this->*setVisible)(false); });
    if (work != nullptr)
        work->deleteLater();
    work = hide;
    Q_EMIT(this->*workChanged)();
    hide->start(labelHideDelay);
}

void RecordingIndicatorViewModel::revealMicLabel(bool pinned)
{
    reveal(m_micHideWork, pinned, &RecordingIndicatorViewModel::setMicLabelVisible,
           &RecordingIndicatorViewModel::micHideWorkChanged);
}

void RecordingIndicatorViewModel::hideMicLabel()
{
    if (m_micHideWork != nullptr)
        m_micHideWork->stop();
    setMicLabelVisible(false);
}

void RecordingIndicatorViewModel::revealModeLabel(bool pinned)
{
    reveal(m_modeHideWork, pinned, &RecordingIndicatorViewModel::setModeLabelVisible,
           &RecordingIndicatorViewModel::modeHideWorkChanged);
}

void RecordingIndicatorViewModel::hideModeLabel()
{
    if (m_modeHideWork != nullptr)
        m_modeHideWork->stop();
    setModeLabelVisible(false);
}

} // namespace vantu
