#pragma once

#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

namespace vantu::OGGOpusDecoder {

// The audio packets of an Ogg/Opus stream as the writer lays it out, in stream order. Pages are
// read back to back from the start; the first page that is missing, cut short or without the
// "OggS" pattern ends the reading. The two Opus header packets are left out.
QList<QByteArray> packets(const QByteArray& data);

// The decoded samples (mono, 48 kHz) of every packet, pre-skip included; nothing when no sample
// could be decoded. Throws CancelledError between packets once `cancellation` fires (a long
// recording takes a while; its job's owner may be going).
std::optional<std::vector<float>> decode(const QByteArray& data,
                                         const CancellationToken& cancellation = CancellationToken::none());

// The decoded samples as a 48 kHz mono 16-bit WAV file, for playback.
std::optional<QByteArray> decodeToWAV(const QByteArray& data);

} // namespace vantu::OGGOpusDecoder
