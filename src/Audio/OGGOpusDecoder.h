#pragma once

#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

namespace vantu::OGGOpusDecoder {

// The most audio a stream may decode to, per byte of its packets: 2 s per kB. Our recordings
// (48 kHz mono, 16 kbit/s, 20 ms frames) hold about 0.5 s per kB of speech and 1.1 s per kB of
// digital silence, whose packets are never below 15 bytes (1.33 s per kB). Packets that claim far
// more audio than they carry (a one-byte packet can claim 120 ms) are held to it, so that the
// decoded length grows with the input's size, whatever the stream's granule positions say.
inline constexpr qint64 maximumSamplesPerPacketByte = 96;

// The audio packets of an Ogg/Opus stream as the writer lays it out, in stream order. Pages are
// read back to back from the start; the first page that is missing, cut short or without the
// "OggS" pattern ends the reading. The two Opus header packets are left out.
QList<QByteArray> packets(const QByteArray& data);

// The most samples `data` decodes to: the least of its packets' bytes × maximumSamplesPerPacketByte,
// its last granule position and two hours.
qint64 sampleLimit(const QByteArray& data);

// The decoded samples (mono, 48 kHz) of every packet, pre-skip included, up to sampleLimit(); nothing
// when no sample could be decoded, or when `cancellation` was cancelled (checked between packets).
// A packet that holds no frame data (its TOC byte only) is one frame of silence.
std::optional<std::vector<float>> decode(const QByteArray& data,
                                         const CancellationToken& cancellation = CancellationToken::none());

// The decoded samples as a 48 kHz mono 16-bit WAV file, for playback; written as they are decoded,
// so that no float copy of the whole recording is held.
std::optional<QByteArray> decodeToWAV(const QByteArray& data,
                                      const CancellationToken& cancellation = CancellationToken::none());

} // namespace vantu::OGGOpusDecoder
