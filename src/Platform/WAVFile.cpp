#include "Platform/WAVFile.h"

#include <algorithm>
#include <cstdint>

namespace vantu {

namespace {

constexpr quint16 formatPCM = 1;

// Little-endian fields, assembled byte by byte: the callers have checked that the bytes are there.
quint32 readLittleEndian(const QByteArray& data, qsizetype offset, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(offset + i));
    return value;
}

quint16 read16(const QByteArray& data, qsizetype offset)
{
    return quint16(readLittleEndian(data, offset, 2));
}

quint32 read32(const QByteArray& data, qsizetype offset)
{
    return readLittleEndian(data, offset, 4);
}

} // namespace

std::optional<WAVFile> WAVFile::parse(QByteArray data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<WAVFile> file;
    qsizetype dataOffset = -1;
    qsizetype dataSize = 0;
    qsizetype offset = 12;
    // Chunk headers are 8 bytes; a chunk's body is padded to an even length.
    while (offset + 8 <= data.size() && !(file && dataOffset >= 0)) {
        const QByteArray id = data.mid(offset, 4);
        const qsizetype size = qsizetype(read32(data, offset + 4));
        const qsizetype body = offset + 8;
        const qsizetype available = data.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16)
                return std::nullopt;
            WAVFile format;
            const quint16 tag = read16(data, body);
            format.m_channelCount = read16(data, body + 2);
            format.m_sampleRate = int(std::min<quint32>(read32(data, body + 4), quint32(INT32_MAX)));
            const quint16 blockAlign = read16(data, body + 12);
            format.m_bitsPerSample = read16(data, body + 14);
            if (tag != formatPCM || (format.m_bitsPerSample != 8 && format.m_bitsPerSample != 16)
                || format.m_channelCount < 1 || format.m_sampleRate < 1 || blockAlign != format.bytesPerFrame())
                return std::nullopt;
            file = std::move(format);
        } else if (id == "data") {
            if (dataOffset < 0) {
                dataOffset = body;
                dataSize = std::min(size, available);
            }
        }
        if (size > available)
            break;
        offset = body + size + (size & 1);
    }
    if (!file || dataOffset < 0)
        return std::nullopt;
    const qsizetype frames = dataSize / file->bytesPerFrame();
    if (frames < 1)
        return std::nullopt;
    // Bytes handed over (no other reference to them) give up their header and tail in place: Qt
    // drops the front of an unshared array by moving its start, so the samples are not copied.
    data.truncate(dataOffset + frames * file->bytesPerFrame());
    data.remove(0, dataOffset);
    file->m_samples = std::move(data);
    return file;
}

} // namespace vantu
