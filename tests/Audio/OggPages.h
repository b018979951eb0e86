#pragma once

// Reads the pages of an Ogg stream back for checks, independently of the reader under test.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vantu::test {

// One page of a stream as read back for the checks.
struct Page {
    QByteArray bytes;
    quint8 headerType = 0;
    qint64 granule = 0;
    quint32 serial = 0;
    quint32 sequence = 0;
    quint32 crc = 0;
    QList<int> lacing;
    QByteArray body;
};

inline QList<Page> splitPages(const QByteArray& stream)
{
    QList<Page> pages;
    qsizetype offset = 0;
    while (offset + 27 <= stream.size()) {
        EXPECT_EQ(stream.mid(offset, 4), "OggS") << "at " << offset;
        if (stream.mid(offset, 4) != "OggS")
            break;
        Page page;
        const char* p = stream.constData() + offset;
        page.headerType = quint8(p[5]);
        page.granule = qFromLittleEndian<qint64>(p + 6);
        page.serial = qFromLittleEndian<quint32>(p + 14);
        page.sequence = qFromLittleEndian<quint32>(p + 18);
        page.crc = qFromLittleEndian<quint32>(p + 22);
        const int segments = quint8(p[26]);
        int bodySize = 0;
        for (int i = 0; i < segments; ++i) {
            page.lacing.append(quint8(p[27 + i]));
            bodySize += quint8(p[27 + i]);
        }
        page.bytes = stream.mid(offset, 27 + segments + bodySize);
        page.body = stream.mid(offset + 27 + segments, bodySize);
        pages.append(page);
        offset += 27 + segments + bodySize;
    }
    EXPECT_EQ(offset, stream.size()) << "trailing bytes after the last page";
    return pages;
}

// Packet sizes on a page (every page of our writer holds whole packets).
inline QList<int> packetSizes(const Page& page)
{
    QList<int> sizes;
    int current = 0;
    for (int value : page.lacing) {
        current += value;
        if (value < 255) {
            sizes.append(current);
            current = 0;
        }
    }
    return sizes;
}

inline QList<qsizetype> pageOffsets(const QByteArray& stream)
{
    QList<qsizetype> offsets;
    qsizetype offset = 0;
    for (const Page& page : splitPages(stream)) {
        offsets.append(offset);
        offset += page.bytes.size();
    }
    return offsets;
}

} // namespace vantu::test
