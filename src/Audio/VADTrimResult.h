#pragma once

#include "Audio/SampleRange.h"

namespace vantu {

// What the voice-activity trim makes of a recording's voice probabilities.
struct VADTrimResult {
    enum class Kind {
        speechRange, // keep samples range.lower ..< range.upper
        noData,      // no probabilities at all: keep the whole recording
        noSpeech,    // no sustained speech: discard the recording
    };

    Kind kind = Kind::noData;
    SampleRange range; // meaningful for speechRange only

    static VADTrimResult speech(qint64 lower, qint64 upper) { return {Kind::speechRange, {lower, upper}}; }
    static VADTrimResult noData() { return {Kind::noData, {}}; }
    static VADTrimResult noSpeech() { return {Kind::noSpeech, {}}; }

    friend bool operator==(const VADTrimResult&, const VADTrimResult&) = default;
};

} // namespace vantu
