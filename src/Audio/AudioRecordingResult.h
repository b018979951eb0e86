#pragma once

#include <QByteArray>

namespace vantu {

// One encoded dictation: the upload payload and the copy kept in the history. Both hold the same
// bytes of one file, Ogg/Opus (48 kHz mono, 16 kbit/s) or a 16 kHz 16-bit WAV.
struct AudioRecordingResult {
    QByteArray sttData;
    QByteArray audioData;
};

} // namespace vantu
