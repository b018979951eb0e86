#pragma once

#include "Audio/AudioRecorder.h"
#include "Dictation/DictationRecorder.h"

namespace vantu {

// The dictation's recorder on the process's shared microphone stream.
class MicrophoneRecorder final : public DictationRecorder {
public:
    MicrophoneRecorder() = default;
    explicit MicrophoneRecorder(AudioStreamHub& hub) : m_recorder(hub) {}

    void startCapture() override { m_recorder.startCapture(); }
    std::optional<CapturedAudio> stopCapture() override { return m_recorder.stopCapture(); }
    AudioEncodeOutcome encode(const CapturedAudio& audio) const override { return AudioRecorder::encode(audio); }

private:
    AudioRecorder m_recorder;
};

} // namespace vantu
