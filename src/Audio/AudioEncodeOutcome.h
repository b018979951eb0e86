#pragma once

#include "Audio/AudioRecordingResult.h"

namespace vantu {

// What encoding a recording gave.
struct AudioEncodeOutcome {
    enum class Kind {
        success,        // `result` holds the encoded file
        noSpeech,       // no sustained speech: the recording is discarded
        encodingFailed, // neither writer produced bytes
    };

    Kind kind = Kind::encodingFailed;
    AudioRecordingResult result; // meaningful for success only

    static AudioEncodeOutcome success(AudioRecordingResult result) { return {Kind::success, std::move(result)}; }
    static AudioEncodeOutcome noSpeech() { return {Kind::noSpeech, {}}; }
    static AudioEncodeOutcome encodingFailed() { return {Kind::encodingFailed, {}}; }
};

} // namespace vantu
