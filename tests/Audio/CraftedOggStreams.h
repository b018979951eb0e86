#pragma once

// Ogg/Opus streams made to look like more audio than they hold, for the decoder's tests and bench.

#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"

#include <QByteArray>
#include <QList>

namespace vantu::test {

// Pages of 255 one-byte packets (a TOC byte that claims two 60 ms frames and carries none) after
// the two header pages, up to `size` bytes, each page's granule position claiming every sample the
// packets so far claim: the stream says the audio is there.
inline QByteArray tocOnlyStream(qsizetype size)
{
    const QList<QByteArray> tinyPackets(255, QByteArray(1, char(0x19)));
    quint32 sequence = 0;
    QByteArray stream = OGGOpusEncoder::oggPage(7, sequence, 0, OGGOpusEncoder::pageBeginOfStream,
                                                {OGGOpusEncoder::opusHead(48000, 1)})
        + OGGOpusEncoder::oggPage(7, sequence, 0, 0, {OGGOpusEncoder::opusTags()});
    qint64 granule = 0;
    while (stream.size() < size) {
        granule += 255 * 5760;
        stream += OGGOpusEncoder::oggPage(7, sequence, granule, 0, tinyPackets);
    }
    return stream;
}

// The bytes of a stream's audio packets, all together.
inline qint64 packetBytes(const QByteArray& stream)
{
    qint64 bytes = 0;
    for (const QByteArray& packet : OGGOpusDecoder::packets(stream))
        bytes += packet.size();
    return bytes;
}

} // namespace vantu::test
