#include "Audio/OGGOpusDecoder.h"

#include "Audio/AudioConverter.h"
#include "Foundation/Log.h"

#include <QtEndian>

#include <opus.h>

#include <algorithm>
#include <cstring>
#include <memory>

VANTU_LOGGING_CATEGORY(lcOGGOpusDecoder, "OGGOpusDecoder")

namespace vantu::OGGOpusDecoder {

namespace {

constexpr int maxFrameSamples = 5760; // 120 ms at 48 kHz
// No recording is longer than this; a stream that claims more is cut here.
constexpr qint64 maxDecodedSamples = qint64(2) * 60 * 60 * 48000;

struct DecoderDeleter {
    void operator()(OpusDecoder* decoder) const { opus_decoder_destroy(decoder); }
};

bool isHeaderPacket(const char* data, qsizetype length)
{
    return length >= 8 && (std::memcmp(data, "OpusHead", 8) == 0 || std::memcmp(data, "OpusTags", 8) == 0);
}

struct Demultiplexed {
    QList<QByteArray> packets;
    // The granule position of the last page read that has one (-1 marks a page on which no
    // packet ends): the number of samples the stream holds up to there, pre-skip included.
    std::optional<qint64> lastGranule;
};

Demultiplexed demultiplex(const QByteArray& data)
{
    Demultiplexed result;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    qsizetype offset = 0;

    // Every length is compared with what remains after `offset` (never offset + length, which
    // could not overflow here but keeps the checks obviously safe).
    while (size - offset >= 27) {
        if (std::memcmp(bytes + offset, "OggS", 4) != 0)
            break;
        const qsizetype segments = bytes[offset + 26];
        if (size - offset - 27 < segments)
            break;
        const unsigned char* lacing = bytes + offset + 27;
        qsizetype bodySize = 0;
        for (qsizetype i = 0; i < segments; ++i)
            bodySize += lacing[i];
        const qsizetype bodyOffset = offset + 27 + segments;
        if (size - bodyOffset < bodySize)
            break;

        qsizetype packetStart = bodyOffset;
        qsizetype packetLength = 0;
        for (qsizetype i = 0; i < segments; ++i) {
            packetLength += lacing[i];
            if (lacing[i] < 255 || i == segments - 1) {
                const char* packet = data.constData() + packetStart;
                if (!isHeaderPacket(packet, packetLength))
                    result.packets.append(QByteArray(packet, packetLength));
                packetStart += packetLength;
                packetLength = 0;
            }
        }
        const qint64 granule = qFromLittleEndian<qint64>(bytes + offset + 6);
        if (granule >= 0)
            result.lastGranule = granule;
        offset = bodyOffset + bodySize;
    }
    return result;
}

} // namespace

QList<QByteArray> packets(const QByteArray& data)
{
    return demultiplex(data).packets;
}

std::optional<std::vector<float>> decode(const QByteArray& data, const CancellationToken& cancellation)
{
    const Demultiplexed stream = demultiplex(data);
    const QList<QByteArray>& audioPackets = stream.packets;
    if (audioPackets.isEmpty())
        return std::nullopt;

    int error = OPUS_OK;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder(opus_decoder_create(48000, 1, &error));
    if (!decoder || error != OPUS_OK) {
        qCWarning(lcOGGOpusDecoder, "Failed to create Opus decoder: %d", error);
        return std::nullopt;
    }

    // Tiny packets can each claim 120 ms of audio: the stream's own length, as its granule
    // positions give it, bounds the output, so a few kilobytes cannot decode to gigabytes.
    const size_t limit = size_t(std::min(stream.lastGranule.value_or(maxDecodedSamples), maxDecodedSamples));
    std::vector<float> samples;
    samples.reserve(std::min(size_t(audioPackets.size()) * 960, limit));
    std::vector<float> work(maxFrameSamples);
    for (const QByteArray& packet : audioPackets) {
        if (samples.size() >= limit)
            break;
        cancellation.throwIfCancelled();
        // An empty packet carries no audio; handing it to the decoder would synthesise 120 ms of
        // loss concealment instead.
        if (packet.isEmpty())
            continue;
        const int result = opus_decode_float(decoder.get(), reinterpret_cast<const unsigned char*>(packet.constData()),
                                             opus_int32(packet.size()), work.data(), maxFrameSamples, 0);
        if (result >= 1) {
            const size_t count = std::min({size_t(result), size_t(maxFrameSamples), limit - samples.size()});
            samples.insert(samples.end(), work.begin(), work.begin() + qsizetype(count));
        }
    }

    if (samples.empty())
        return std::nullopt;
    qCInfo(lcOGGOpusDecoder, "OGG/Opus decoded: %ld bytes → %ld samples", long(data.size()), long(samples.size()));
    return samples;
}

std::optional<QByteArray> decodeToWAV(const QByteArray& data)
{
    const auto samples = decode(data);
    if (!samples)
        return std::nullopt;
    const qint64 dataSize = qint64(samples->size()) * 2;
    if (dataSize + 36 > 0xFFFFFFFFLL)
        return std::nullopt;
    QByteArray wav = AudioConverter::wavHeader(1, 48000, quint32(dataSize));
    wav.resize(44 + qsizetype(dataSize));
    char* cursor = wav.data() + 44;
    for (float sample : *samples) {
        qToLittleEndian<qint16>(AudioConverter::sampleToInt16(sample), cursor);
        cursor += 2;
    }
    return wav;
}

} // namespace vantu::OGGOpusDecoder
