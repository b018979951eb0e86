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
// Cancellation is looked at every this many packets (about a second of audio).
constexpr qsizetype cancellationInterval = 50;

struct DecoderDeleter {
    void operator()(OpusDecoder* decoder) const { opus_decoder_destroy(decoder); }
};

bool isHeaderPacket(const char* data, qsizetype length)
{
    return length >= 8 && (std::memcmp(data, "OpusHead", 8) == 0 || std::memcmp(data, "OpusTags", 8) == 0);
}

// Where one packet lies in the stream's bytes: no copy of it is made.
struct PacketSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
};

struct Demultiplexed {
    std::vector<PacketSpan> packets;
    // The packets' bytes, all together.
    qint64 packetBytes = 0;
    // The granule position of the last page read that has one (-1 marks a page on which no
    // packet ends): the number of samples the stream holds up to there, pre-skip included.
    std::optional<qint64> lastGranule;

    qint64 sampleLimit() const
    {
        return std::min({lastGranule.value_or(maxDecodedSamples), maxDecodedSamples,
                         packetBytes * maximumSamplesPerPacketByte});
    }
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
                if (!isHeaderPacket(data.constData() + packetStart, packetLength)) {
                    result.packets.push_back({packetStart, packetLength});
                    result.packetBytes += packetLength;
                }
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

// A packet whose frames hold no data (its TOC byte only, or a frame count and empty frames):
// libopus would conceal a loss for every frame it claims.
bool holdsNoFrameData(const unsigned char* packet, opus_int32 length)
{
    unsigned char toc = 0;
    const unsigned char* frames[48];
    opus_int16 sizes[48];
    const int count = opus_packet_parse(packet, length, &toc, frames, sizes, nullptr);
    if (count < 1)
        return false;
    return std::all_of(sizes, sizes + count, [](opus_int16 frameSize) { return frameSize == 0; });
}

// Decodes the stream's packets in order and hands each packet's samples to `append(samples, count)`,
// up to the stream's sample limit. The number of samples handed over; none when the decoder
// cannot be created or `cancellation` was cancelled.
template <typename Append>
std::optional<qint64> decodePackets(const QByteArray& data, const Demultiplexed& stream,
                                    const CancellationToken& cancellation, Append&& append)
{
    int error = OPUS_OK;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder(opus_decoder_create(48000, 1, &error));
    if (!decoder || error != OPUS_OK) {
        qCWarning(lcOGGOpusDecoder, "Failed to create Opus decoder: %d", error);
        return std::nullopt;
    }

    const qint64 limit = stream.sampleLimit();
    qint64 decoded = 0;
    std::vector<float> work(maxFrameSamples);
    qsizetype index = 0;
    for (const PacketSpan& span : stream.packets) {
        if (index++ % cancellationInterval == 0 && cancellation.isCancelled())
            return std::nullopt;
        if (decoded >= limit)
            break;
        // An empty packet carries no audio; handing it to the decoder would synthesise 120 ms of
        // loss concealment instead.
        if (span.length == 0)
            continue;
        const auto* packet = reinterpret_cast<const unsigned char*>(data.constData() + span.offset);
        const auto length = opus_int32(span.length);
        int result = 0;
        if (holdsNoFrameData(packet, length)) {
            // One frame of silence at most, whatever the packet claims, and no decoder time.
            result = opus_packet_get_samples_per_frame(packet, 48000);
            std::fill_n(work.begin(), result, 0.0f);
        } else {
            result = opus_decode_float(decoder.get(), packet, length, work.data(), maxFrameSamples, 0);
        }
        if (result >= 1) {
            const qint64 count = std::min<qint64>({result, maxFrameSamples, limit - decoded});
            append(work.data(), count);
            decoded += count;
        }
    }
    if (cancellation.isCancelled())
        return std::nullopt;
    return decoded;
}

} // namespace

QList<QByteArray> packets(const QByteArray& data)
{
    const Demultiplexed stream = demultiplex(data);
    QList<QByteArray> result;
    result.reserve(qsizetype(stream.packets.size()));
    for (const PacketSpan& span : stream.packets)
        result.append(data.mid(span.offset, span.length));
    return result;
}

qint64 sampleLimit(const QByteArray& data)
{
    return demultiplex(data).sampleLimit();
}

std::optional<std::vector<float>> decode(const QByteArray& data, const CancellationToken& cancellation)
{
    const Demultiplexed stream = demultiplex(data);
    if (stream.packets.empty())
        return std::nullopt;

    std::vector<float> samples;
    // Our writer's streams end on their exact length (960 per packet); the vector never grows past
    // what the stream may decode to.
    samples.reserve(size_t(std::min<qint64>(qint64(stream.packets.size()) * 960, stream.sampleLimit())));
    const std::optional<qint64> decoded =
        decodePackets(data, stream, cancellation,
                      [&samples](const float* work, qint64 count) { samples.insert(samples.end(), work, work + count); });
    if (!decoded || samples.empty())
        return std::nullopt;
    qCInfo(lcOGGOpusDecoder, "OGG/Opus decoded: %ld bytes → %ld samples", long(data.size()), long(samples.size()));
    return samples;
}

std::optional<QByteArray> decodeToWAV(const QByteArray& data, const CancellationToken& cancellation)
{
    const Demultiplexed stream = demultiplex(data);
    if (stream.packets.empty())
        return std::nullopt;

    constexpr qsizetype headerSize = 44;
    QByteArray wav;
    wav.reserve(headerSize + 2 * qsizetype(std::min<qint64>(qint64(stream.packets.size()) * 960, stream.sampleLimit())));
    wav.resize(headerSize);
    const std::optional<qint64> decoded = decodePackets(data, stream, cancellation, [&wav](const float* work, qint64 count) {
        const qsizetype start = wav.size();
        wav.resize(start + 2 * qsizetype(count));
        char* cursor = wav.data() + start;
        for (qint64 i = 0; i < count; ++i) {
            qToLittleEndian<qint16>(AudioConverter::sampleToInt16(work[i]), cursor);
            cursor += 2;
        }
    });
    if (!decoded || *decoded == 0)
        return std::nullopt;
    // At most two hours of samples: the size always fits the header's 32 bits.
    const QByteArray header = AudioConverter::wavHeader(1, 48000, quint32(*decoded * 2));
    std::memcpy(wav.data(), header.constData(), headerSize);
    qCInfo(lcOGGOpusDecoder, "OGG/Opus decoded: %ld bytes → %ld samples", long(data.size()), long(*decoded));
    return wav;
}

} // namespace vantu::OGGOpusDecoder
