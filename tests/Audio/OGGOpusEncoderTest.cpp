#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"
#include "Audio/OggStreamWriter.h"

#include "OggPages.h"
#include "SynthesizedAudio.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <opusfile.h>

using namespace vantu;
using namespace vantu::test;

namespace {

void expectWellFormedStream(const QByteArray& stream, qint64 expectedPackets)
{
    const QList<Page> pages = splitPages(stream);
    ASSERT_GE(pages.size(), 3);
    const quint32 serial = pages[0].serial;
    EXPECT_NE(serial, 0u);
    qint64 packets = 0;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const Page& page = pages[i];
        EXPECT_EQ(page.serial, serial);
        EXPECT_EQ(page.sequence, quint32(i));
        EXPECT_EQ(page.bytes[4], 0);
        QByteArray zeroed = page.bytes;
        zeroed.replace(22, 4, QByteArray(4, '\0'));
        EXPECT_EQ(OGGOpusEncoder::crc32(zeroed), page.crc);
        if (i >= 2) {
            packets += packetSizes(page).size();
            EXPECT_EQ(page.granule, 960 * packets);
            EXPECT_EQ(page.headerType, i == pages.size() - 1 ? 4 : 0);
        }
    }
    EXPECT_EQ(pages[0].headerType, 2);
    EXPECT_EQ(pages[1].headerType, 0);
    EXPECT_EQ(pages[0].granule, 0);
    EXPECT_EQ(pages[1].granule, 0);
    EXPECT_EQ(packets, expectedPackets);
}

qint64 framesFor(qint64 samples) { return (samples + 959) / 960; }

} // namespace

TEST(OggOpusWriter, HeaderPagesHaveTheExactLayout)
{
    const auto stream = OGGOpusEncoder::encode(vantu::test::chunked(vantu::test::tone(300, 4800)), std::nullopt, 16000);
    ASSERT_TRUE(stream);
    const QList<Page> pages = splitPages(*stream);
    ASSERT_GE(pages.size(), 3);

    const QByteArray head = QByteArray::fromHex("4f707573486561640101380180bb0000000000");
    const QByteArray tags = QByteArray::fromHex("4f707573546167730500000056616e747500000000");
    EXPECT_EQ(OGGOpusEncoder::opusHead(48000, 1), head);
    EXPECT_EQ(OGGOpusEncoder::opusTags(), tags);

    auto expectedPage = [&](quint8 type, quint32 sequence, const QByteArray& packet) {
        QByteArray page = QByteArray("OggS") + char(0) + char(type) + QByteArray(8, '\0');
        char serial[4], seq[4];
        qToLittleEndian<quint32>(pages[0].serial, serial);
        qToLittleEndian<quint32>(sequence, seq);
        page += QByteArray(serial, 4) + QByteArray(seq, 4) + QByteArray(4, '\0') + char(1) + char(packet.size()) + packet;
        return page;
    };
    QByteArray page0 = pages[0].bytes, page1 = pages[1].bytes;
    page0.replace(22, 4, QByteArray(4, '\0'));
    page1.replace(22, 4, QByteArray(4, '\0'));
    EXPECT_EQ(page0.toHex(), expectedPage(2, 0, head).toHex());
    EXPECT_EQ(page1.toHex(), expectedPage(0, 1, tags).toHex());
    EXPECT_EQ(pages[0].bytes.size(), 27 + 1 + 19);
    EXPECT_EQ(pages[1].bytes.size(), 27 + 1 + 21);
}

TEST(OggOpusWriter, PageChecksumIsTheOggCrc)
{
    // CRC-32 with polynomial 0x04C11DB7, MSB first, init 0 and no final XOR ("123456789" check value).
    EXPECT_EQ(OGGOpusEncoder::crc32("123456789"), 0x89A1897Fu);
    EXPECT_EQ(OGGOpusEncoder::crc32(QByteArray()), 0u);
    EXPECT_EQ(OGGOpusEncoder::crc32(QByteArray(1, '\x01')), 0x04C11DB7u);
}

TEST(OggOpusWriter, SpeechDecodesWithIndependentDecodersToTheExpectedLength)
{
    const auto speech = vantu::test::speechSamples("Please write a short note to the team about tomorrow's meeting.");
    ASSERT_GT(speech.size(), 48000u * 2) << "espeak-ng or sox failed";
    const auto stream = OGGOpusEncoder::encode(vantu::test::chunked(speech, 441), std::nullopt, 16000);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->startsWith("OggS"));
    const qint64 packets = framesFor(qint64(speech.size()));
    expectWellFormedStream(*stream, packets);
    // 16 kbit/s: about 2 KB per second plus framing.
    EXPECT_LT(stream->size(), qsizetype(static_cast<double>(speech.size()) / 48000.0 * 2000 * 1.3 + 500));

    const qint64 expectedSamples = packets * 960 - 312; // the last granule less the pre-skip

    // libopusfile (checks page checksums, granules and headers).
    int error = 0;
    OggOpusFile* file = op_open_memory(reinterpret_cast<const unsigned char*>(stream->constData()), size_t(stream->size()), &error);
    ASSERT_NE(file, nullptr) << "op_open_memory error " << error;
    EXPECT_EQ(op_pcm_total(file, -1), expectedSamples);
    EXPECT_EQ(op_head(file, -1)->pre_skip, 312u);
    EXPECT_EQ(op_head(file, -1)->channel_count, 1);
    std::vector<float> pcm(5760);
    qint64 decoded = 0;
    for (;;) {
        const int n = op_read_float(file, pcm.data(), int(pcm.size()), nullptr);
        ASSERT_GE(n, 0) << "op_read_float error " << n;
        if (n == 0)
            break;
        decoded += n;
    }
    op_free(file);
    EXPECT_EQ(decoded, expectedSamples);

    // opus-tools.
    QTemporaryDir dir;
    const QString opus = dir.filePath("speech.opus");
    const QString wav = dir.filePath("decoded.wav");
    ASSERT_TRUE(vantu::test::writeFile(opus, *stream));
    const auto opusdec = vantu::test::runTool("opusdec", {"--quiet", opus, wav});
    ASSERT_EQ(opusdec.exitCode, 0) << opusdec.err.toStdString();
    const auto soxi = vantu::test::runTool("soxi", {"-s", wav});
    EXPECT_EQ(soxi.out.trimmed().toLongLong(), expectedSamples);
    const auto opusinfo = vantu::test::runTool("opusinfo", {opus});
    EXPECT_EQ(opusinfo.exitCode, 0);
    const QString info = QString::fromUtf8(opusinfo.out + opusinfo.err);
    EXPECT_FALSE(info.contains("ERROR", Qt::CaseInsensitive)) << info.toStdString();
    EXPECT_TRUE(info.contains("Encoded with Vantu")) << info.toStdString();
}

TEST(OggOpusWriter, ASingleSampleGivesThreePages)
{
    const float one = 0.25f;
    const auto stream = OGGOpusEncoder::encode({AudioBuffer::fromMono(std::span<const float>(&one, 1))}, std::nullopt, 16000);
    ASSERT_TRUE(stream);
    const QList<Page> pages = splitPages(*stream);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[2].headerType, 4);
    EXPECT_EQ(pages[2].granule, 960);
    EXPECT_EQ(packetSizes(pages[2]).size(), 1);
    expectWellFormedStream(*stream, 1);
}

TEST(OggOpusWriter, FlushesByPacketCountAndBySize)
{
    struct Case {
        const char* name;
        QList<int> packetSizes;
        QList<QList<int>> expectedAudioPages; // packet sizes per audio page, end page last
    };
    const auto repeat = [](int count, int size) { return QList<int>(count, size); };
    const std::vector<Case> cases = {
        {"47 small packets stay pending until the end page", repeat(47, 40), {repeat(47, 40)}},
        {"the 48th packet flushes; the end page is empty", repeat(48, 40), {repeat(48, 40), {}}},
        {"49 packets: 48 on a page, one on the end page", repeat(49, 40), {repeat(48, 40), {40}}},
        {"exactly 3000 bytes do not flush", repeat(10, 300), {repeat(10, 300)}},
        {"3001 bytes flush", repeat(9, 300) + QList<int>{301, 5}, {repeat(9, 300) + QList<int>{301}, {5}}},
        {"one packet above 3000 bytes makes a page of its own", {3500, 20}, {{3500}, {20}}},
        {"no packets: an empty end page", {}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OggStreamWriter writer(0x12345678);
        writer.writeHeaders();
        for (int size : c.packetSizes)
            writer.addPacket(QByteArray(size, 'x'));
        EXPECT_EQ(writer.granule(), 960 * c.packetSizes.size());
        const QList<Page> pages = splitPages(writer.finish());
        ASSERT_EQ(pages.size(), 2 + c.expectedAudioPages.size());
        qint64 granule = 0;
        for (int i = 0; i < c.expectedAudioPages.size(); ++i) {
            const Page& page = pages[2 + i];
            EXPECT_EQ(packetSizes(page), c.expectedAudioPages[i]) << "audio page " << i;
            granule += 960 * c.expectedAudioPages[i].size();
            EXPECT_EQ(page.granule, granule);
            EXPECT_EQ(page.headerType, i + 1 == c.expectedAudioPages.size() ? 4 : 0);
            EXPECT_EQ(page.sequence, quint32(2 + i));
        }
    }
}

TEST(OggOpusWriter, LacesPacketsAtMultiplesOf255)
{
    struct Case {
        int size;
        QList<int> lacing;
    };
    const std::vector<Case> cases = {{0, {0}}, {1, {1}}, {254, {254}}, {255, {255, 0}}, {256, {255, 1}}, {510, {255, 255, 0}}, {600, {255, 255, 90}}};
    for (const Case& c : cases) {
        quint32 sequence = 7;
        const QByteArray page = OGGOpusEncoder::oggPage(1, sequence, 960, 0, {QByteArray(c.size, 'a')});
        EXPECT_EQ(sequence, 8u);
        const QList<Page> pages = splitPages(page);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].lacing, c.lacing) << "packet of " << c.size;
        EXPECT_EQ(pages[0].body.size(), c.size);
        EXPECT_EQ(pages[0].sequence, 7u);
    }
}

TEST(OggOpusWriter, HigherBitratesFlushPagesJustPast3000Bytes)
{
    const auto noise = vantu::test::whiteNoise(48000 * 3, 0.5f);
    const auto stream = OGGOpusEncoder::encode(vantu::test::chunked(noise), std::nullopt, 128000);
    ASSERT_TRUE(stream);
    const QList<Page> pages = splitPages(*stream);
    expectWellFormedStream(*stream, framesFor(qint64(noise.size())));
    int sizeFlushes = 0;
    for (int i = 2; i + 1 < pages.size(); ++i) {
        const QList<int> sizes = packetSizes(pages[i]);
        const int total = int(std::accumulate(sizes.begin(), sizes.end(), 0));
        if (sizes.size() < 48) {
            ++sizeFlushes;
            EXPECT_GT(total, 3000);
            EXPECT_LE(total - sizes.last(), 3000);
        }
    }
    EXPECT_GT(sizeFlushes, 0);
}

TEST(OggOpusWriter, AppliesTheRangeAndGivesNothingWithoutAudio)
{
    const auto samples = vantu::test::tone(200, 48000);
    const auto buffers = vantu::test::chunked(samples, 1000);
    struct Case {
        std::optional<SampleRange> range;
        std::optional<qint64> expectedPackets;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 50},
        {SampleRange{2400, 26400}, 25},
        {SampleRange{-5000, 1000}, 2},      // clamped to 0 ..< 1000
        {SampleRange{47000, 90000}, 2},     // clamped to 47000 ..< 48000
        {SampleRange{48000, 50000}, std::nullopt},
        {SampleRange{-100, 0}, std::nullopt},
        {SampleRange{3000, 2000}, std::nullopt},
        {SampleRange{2000, 2000}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range->lower : -1);
        const auto stream = OGGOpusEncoder::encode(buffers, c.range, 16000);
        ASSERT_EQ(stream.has_value(), c.expectedPackets.has_value());
        if (stream)
            expectWellFormedStream(*stream, *c.expectedPackets);
    }
    EXPECT_FALSE(OGGOpusEncoder::encode({}, std::nullopt, 16000));
    EXPECT_FALSE(OGGOpusEncoder::encode({AudioBuffer(AudioFormat::processingFormat(), 480)}, std::nullopt, 16000));
}

TEST(OggOpusWriter, GivesNothingWhenEveryFrameFailsToEncode)
{
    // A negative bitrate leaves no room for a packet, so libopus refuses every frame.
    EXPECT_FALSE(OGGOpusEncoder::encode(vantu::test::chunked(vantu::test::tone(200, 9600)), std::nullopt, -8000));
}

TEST(OggOpusWriter, SerialIsNeverZeroAndDiffersBetweenStreams)
{
    const auto buffers = vantu::test::chunked(vantu::test::tone(200, 960));
    QSet<quint32> serials;
    for (int i = 0; i < 20; ++i) {
        const auto stream = OGGOpusEncoder::encode(buffers, std::nullopt, 16000);
        ASSERT_TRUE(stream);
        const quint32 serial = qFromLittleEndian<quint32>(stream->constData() + 14);
        EXPECT_NE(serial, 0u);
        serials.insert(serial);
    }
    EXPECT_GT(serials.size(), 15);
}

TEST(OggOpusWriter, AnEmptyEndPageAfterAFlushByCountIsAcceptedByIndependentReaders)
{
    const auto stream = OGGOpusEncoder::encode(vantu::test::chunked(vantu::test::tone(250, 48 * 960)), std::nullopt, 16000);
    ASSERT_TRUE(stream);
    const QList<Page> pages = splitPages(*stream);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[3].lacing.isEmpty());
    EXPECT_EQ(pages[3].granule, 46080);
    EXPECT_EQ(pages[3].headerType, 4);

    int error = 0;
    OggOpusFile* file = op_open_memory(reinterpret_cast<const unsigned char*>(stream->constData()), size_t(stream->size()), &error);
    ASSERT_NE(file, nullptr) << "op_open_memory error " << error;
    EXPECT_EQ(op_pcm_total(file, -1), 46080 - 312);
    op_free(file);

    QTemporaryDir dir;
    const QString opus = dir.filePath("tone.opus");
    ASSERT_TRUE(vantu::test::writeFile(opus, *stream));
    // opusinfo warns about the empty end page (a granule position on a page that completes no
    // packet) and exits with 1, but finds no error: the stream decodes completely.
    const auto opusinfo = vantu::test::runTool("opusinfo", {opus});
    const QString info = QString::fromUtf8(opusinfo.out + opusinfo.err);
    EXPECT_FALSE(info.contains("ERROR", Qt::CaseInsensitive)) << info.toStdString();
    EXPECT_TRUE(info.contains("Logical stream 1 ended")) << info.toStdString();
    const auto opusdec = vantu::test::runTool("opusdec", {"--quiet", opus, dir.filePath("tone.wav")});
    EXPECT_EQ(opusdec.exitCode, 0) << opusdec.err.toStdString();
}
