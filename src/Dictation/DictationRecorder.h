#pragma once

#include "Audio/AudioEncodeOutcome.h"
#include "Audio/CapturedAudio.h"

#include <optional>

namespace vantu {

// The microphone recording of one dictation, as the recording orchestrator uses it: capture on the
// GUI thread, encoding on a worker thread. MicrophoneRecorder is the real one; tests use a fake.
class DictationRecorder {
public:
    virtual ~DictationRecorder();

    // Starts capturing with the shared stream's pre-roll. Never fails.
    virtual void startCapture() = 0;
    // Ends the capture; nothing when none was running.
    virtual std::optional<CapturedAudio> stopCapture() = 0;
    // Trims, normalises and encodes a finished capture. Called on a worker thread; uses no state
    // of the capture.
    virtual AudioEncodeOutcome encode(const CapturedAudio& audio) const = 0;
};

} // namespace vantu
