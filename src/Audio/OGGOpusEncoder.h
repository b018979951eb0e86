#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/SampleRange.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace vantu::OGGOpusEncoder {

// One dictation as a single Ogg logical bitstream of mono 48 kHz Opus in 20 ms packets (RFC 7845):
// channel 0 of the buffers, cropped to `range` when given, at `bitrate` bit/s. Nothing when there
// is no audio to write or the encoder cannot be created.
std::optional<QByteArray> encode(const AudioBufferList& buffers, std::optional<SampleRange> range, qint32 bitrate);

// The 19-byte "OpusHead" identification header (pre-skip 312).
QByteArray opusHead(quint32 sampleRate, quint8 channels);

// The 21-byte "OpusTags" comment header: vendor "Vantu", no comments.
QByteArray opusTags();

// One complete Ogg page holding `packets` whole, with its checksum; increments `sequence`.
QByteArray oggPage(quint32 serial, quint32& sequence, qint64 granule, quint8 headerType, const QList<QByteArray>& packets);

// The Ogg page checksum: polynomial 0x04C11DB7, MSB first, initial value 0, no final XOR.
quint32 crc32(const QByteArray& data);

// Header types of a page.
constexpr quint8 pageBeginOfStream = 2;
constexpr quint8 pageEndOfStream = 4;

} // namespace vantu::OGGOpusEncoder
