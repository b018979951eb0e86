#pragma once

#include <QByteArray>
#include <QList>

namespace vantu {

// Lays out the pages of one Ogg/Opus stream as packets arrive: the two header pages, audio pages
// flushed when their packets exceed 3000 bytes or reach 48, and a closing end-of-stream page.
// Each packet stands for 960 samples of granule.
class OggStreamWriter {
public:
    static constexpr qsizetype flushBytes = 3000;    // flush when pending bytes exceed this
    static constexpr qsizetype flushPackets = 47;    // flush when pending packets exceed this
    static constexpr qint64 samplesPerPacket = 960;

    explicit OggStreamWriter(quint32 serial);

    // Page 0 (identification header, beginning of stream) and page 1 (comment header).
    void writeHeaders();
    // Adds one encoded frame; writes a page when the flush rule says so.
    void addPacket(const QByteArray& packet);
    // Writes the end-of-stream page with whatever is pending and returns the whole stream.
    QByteArray finish();

    qint64 granule() const { return m_granule; }
    qint64 packetCount() const { return m_granule / samplesPerPacket; }
    void reserve(qsizetype bytes) { m_output.reserve(bytes); }

private:
    quint32 m_serial;
    quint32 m_sequence = 0;
    qint64 m_granule = 0;
    QList<QByteArray> m_pending;
    qsizetype m_pendingBytes = 0;
    QByteArray m_output;
};

} // namespace vantu
