#include "Audio/OGGOpusEncoder.h"

#include "Audio/OggStreamWriter.h"
#include "Foundation/Log.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <opus.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

VANTU_LOGGING_CATEGORY(lcOGGOpusEncoder, "OGGOpusEncoder")

namespace vantu::OGGOpusEncoder {

namespace {

constexpr int sampleRate = 48000;
constexpr int frameSamples = 960; // 20 ms
constexpr qint64 scratchBytes = 4000;

const std::array<quint32, 256>& crcTable()
{
    // A function-local static: built once, thread-safe.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i << 24;
            for (int round = 0; round < 8; ++round)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    return table;
}

struct EncoderDeleter {
    void operator()(OpusEncoder* encoder) const { opus_encoder_destroy(encoder); }
};

} // namespace

QByteArray opusHead(quint32 rate, quint8 channels)
{
    QByteArray head(19, '\0');
    char* p = head.data();
    std::memcpy(p, "OpusHead", 8);
    p[8] = 1;
    p[9] = char(channels);
    qToLittleEndian<quint16>(312, p + 10);
    qToLittleEndian<quint32>(rate, p + 12);
    qToLittleEndian<quint16>(0, p + 16);
    p[18] = 0;
    return head;
}

QByteArray opusTags()
{
    QByteArray tags(21, '\0');
    char* p = tags.data();
    std::memcpy(p, "OpusTags", 8);
    qToLittleEndian<quint32>(5, p + 8);
    std::memcpy(p + 12, "Vantu", 5);
    qToLittleEndian<quint32>(0, p + 17);
    return tags;
}

quint32 crc32(const QByteArray& data)
{
    const auto& table = crcTable();
    quint32 crc = 0;
    for (char c : data)
        crc = table[(quint8(c) ^ (crc >> 24)) & 0xFF] ^ (crc << 8);
    return crc;
}

QByteArray oggPage(quint32 serial, quint32& sequence, qint64 granule, quint8 headerType, const QList<QByteArray>& packets)
{
    QByteArray lacing;
    qsizetype bodySize = 0;
    for (const QByteArray& packet : packets) {
        qsizetype length = packet.size();
        while (length >= 255) {
            lacing.append(char(255));
            length -= 255;
        }
        lacing.append(char(length));
        bodySize += packet.size();
    }

    QByteArray page(27 + lacing.size() + bodySize, '\0');
    char* p = page.data();
    std::memcpy(p, "OggS", 4);
    p[4] = 0;
    p[5] = char(headerType);
    qToLittleEndian<qint64>(granule, p + 6);
    qToLittleEndian<quint32>(serial, p + 14);
    qToLittleEndian<quint32>(sequence, p + 18);
    // bytes 22 … 25: checksum, zero while it is computed
    p[26] = char(quint8(lacing.size()));
    std::memcpy(p + 27, lacing.constData(), size_t(lacing.size()));
    char* body = p + 27 + lacing.size();
    for (const QByteArray& packet : packets) {
        std::memcpy(body, packet.constData(), size_t(packet.size()));
        body += packet.size();
    }
    qToLittleEndian<quint32>(crc32(page), page.data() + 22);
    ++sequence;
    return page;
}

std::optional<QByteArray> encode(const AudioBufferList& buffers, std::optional<SampleRange> range, qint32 bitrate)
{
    if (buffers.empty())
        return std::nullopt;

    int error = OPUS_OK;
    std::unique_ptr<OpusEncoder, EncoderDeleter> encoder(
        opus_encoder_create(sampleRate, 1, OPUS_APPLICATION_VOIP, &error));
    if (!encoder || error != OPUS_OK) {
        qCWarning(lcOGGOpusEncoder, "Failed to create Opus encoder: %d", error);
        return std::nullopt;
    }
    opus_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(bitrate));

    // The largest packet a 20 ms frame may take at this bitrate, kept within the scratch area
    // (computed on 64 bits so that no bitrate can overflow it).
    const qint64 largestPacket = std::min<qint64>(((qint64(bitrate) / 8) * 20) / 1000 + 8, scratchBytes);
    std::array<unsigned char, scratchBytes> scratch{};

    qint64 totalSamples = 0;
    for (const AudioBuffer& buffer : buffers)
        totalSamples += buffer.frameLength();
    std::vector<float> samples(static_cast<size_t>(totalSamples), 0.0f);
    qint64 position = 0;
    for (const AudioBuffer& buffer : buffers) {
        const auto channel = buffer.samples(0);
        std::copy(channel.begin(), channel.end(), samples.begin() + position);
        position += buffer.frameLength();
    }

    qint64 lower = 0;
    qint64 upper = totalSamples;
    if (range) {
        lower = std::clamp<qint64>(range->lower, 0, totalSamples);
        upper = std::clamp<qint64>(range->upper, lower, totalSamples);
    }
    if (upper - lower == 0)
        return std::nullopt;

    const quint32 serial = QRandomGenerator::global()->bounded(quint32(4294967295u)) + 1;
    OggStreamWriter stream(serial);
    stream.reserve(qsizetype((upper - lower) / frameSamples + 1) * (largestPacket + 1) + 256);
    stream.writeHeaders();

    std::array<float, frameSamples> frame{};
    for (qint64 offset = lower; offset < upper; offset += frameSamples) {
        const qint64 available = std::min<qint64>(frameSamples, upper - offset);
        std::copy_n(samples.begin() + offset, available, frame.begin());
        std::fill(frame.begin() + available, frame.end(), 0.0f);

        const int result = opus_encode_float(encoder.get(), frame.data(), frameSamples, scratch.data(),
                                             opus_int32(largestPacket));
        if (result < 1) {
            qCWarning(lcOGGOpusEncoder, "Opus encode returned %d", result);
            continue;
        }
        stream.addPacket(QByteArray(reinterpret_cast<const char*>(scratch.data()), result));
    }

    // A stream without a single audio packet would upload and keep an empty recording: give
    // nothing, so the caller can fall back to WAV.
    if (stream.packetCount() == 0) {
        qCWarning(lcOGGOpusEncoder, "Opus encoding produced no audio packets");
        return std::nullopt;
    }
    QByteArray output = stream.finish();
    qCInfo(lcOGGOpusEncoder, "OGG/Opus encoded: %ld samples → %ld bytes (%dkbps)", long(totalSamples),
           long(output.size()), int(bitrate / 1000));
    return output;
}

} // namespace vantu::OGGOpusEncoder
