#include "Audio/OggStreamWriter.h"

#include "Audio/OGGOpusEncoder.h"

namespace vantu {

OggStreamWriter::OggStreamWriter(quint32 serial)
    : m_serial(serial)
{
}

void OggStreamWriter::writeHeaders()
{
    m_output += OGGOpusEncoder::oggPage(m_serial, m_sequence, 0, OGGOpusEncoder::pageBeginOfStream,
                                        {OGGOpusEncoder::opusHead(48000, 1)});
    m_output += OGGOpusEncoder::oggPage(m_serial, m_sequence, 0, 0, {OGGOpusEncoder::opusTags()});
}

void OggStreamWriter::addPacket(const QByteArray& packet)
{
    m_pending.append(packet);
    m_granule += samplesPerPacket;
    m_pendingBytes += packet.size();
    if (m_pendingBytes > flushBytes || m_pending.size() > flushPackets) {
        m_output += OGGOpusEncoder::oggPage(m_serial, m_sequence, m_granule, 0, m_pending);
        m_pending.clear();
        m_pendingBytes = 0;
    }
}

QByteArray OggStreamWriter::finish()
{
    m_output += OGGOpusEncoder::oggPage(m_serial, m_sequence, m_granule, OGGOpusEncoder::pageEndOfStream, m_pending);
    m_pending.clear();
    m_pendingBytes = 0;
    return std::exchange(m_output, {});
}

} // namespace vantu
