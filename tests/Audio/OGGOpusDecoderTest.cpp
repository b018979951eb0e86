#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"
#include "Audio/OggStreamWriter.h"

#include "CraftedOggStreams.h"
#include "OggPages.h"
#include "SynthesizedAudio.h"

#include <QtEndian>

#include <algorithm>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

QByteArray encodedTone(size_t samples)
{
    const auto stream = OGGOpusEncoder::encode(chunked(tone(330, samples, 0.4f)), std::nullopt, 16000);
    EXPECT_TRUE(stream);
    return stream.value_or(QByteArray());
}

// A raw page with the given lacing values and body (checksum left 0).
QByteArray rawPage(const QList<int>& lacing, const QByteArray& body)
{
    QByteArray page = QByteArray("OggS") + QByteArray(22, '\0') + char(lacing.size());
    for (int value : lacing)
        page += char(value);
    return page + body;
}

QList<QByteArray> audioPacketsOf(const QByteArray& stream)
{
    QList<QByteArray> packets;
    const QList<Page> pages = splitPages(stream);
    for (int i = 2; i < pages.size(); ++i) {
        qsizetype offset = 0;
        for (int size : packetSizes(pages[i])) {
            packets.append(pages[i].body.mid(offset, size));
            offset += size;
        }
    }
    return packets;
}

} // namespace

TEST(OggOpusReader, DecodesOurStreamToNinehundredSixtySamplesPerPacket)
{
    const auto speech = speechSamples("Reading it back for playback.");
    ASSERT_GT(speech.size(), 48000u) << "espeak-ng or sox failed";
    const auto stream = OGGOpusEncoder::encode(chunked(speech), std::nullopt, 16000);
    ASSERT_TRUE(stream);
    const QList<QByteArray> expectedPackets = audioPacketsOf(*stream);
    EXPECT_EQ(OGGOpusDecoder::packets(*stream), expectedPackets);
    const auto samples = OGGOpusDecoder::decode(*stream);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), size_t(expectedPackets.size()) * 960);

    // The decoded audio follows the input (after the codec's delay of 312 samples).
    double error = 0, energy = 0;
    for (size_t i = 0; i + 312 < samples->size() && i < speech.size(); ++i) {
        const double d = double((*samples)[i + 312]) - double(speech[i]);
        error += d * d;
        energy += double(speech[i]) * double(speech[i]);
    }
    EXPECT_LT(error, energy * 0.5) << "decoded audio does not resemble the input";
}

TEST(OggOpusReader, FiftyPacketsGiveASecondAnd96044ByteWav)
{
    const QByteArray stream = encodedTone(48000);
    ASSERT_EQ(OGGOpusDecoder::packets(stream).size(), 50);
    const auto samples = OGGOpusDecoder::decode(stream);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 48000u);

    const auto wav = OGGOpusDecoder::decodeToWAV(stream);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 96044);
    EXPECT_EQ(wav->left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 24), 48000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 28), 96000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav->constData() + 22), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav->constData() + 32), 2);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 40), 96000u);
    // No gain: each sample is the decoded one × 32767, truncated.
    for (size_t i = 0; i < samples->size(); i += 97) {
        const float s = std::clamp((*samples)[i], -1.0f, 1.0f);
        ASSERT_EQ(qFromLittleEndian<qint16>(wav->constData() + 44 + 2 * i), s >= 1.0f ? 32767 : qint16(s * 32767.0f));
    }
}

TEST(OggOpusReader, ACutStreamYieldsThePacketsOfTheWholePagesBeforeTheCut)
{
    const QByteArray stream = encodedTone(48000 * 3); // 150 packets: audio pages of 48, 48, 48 and 6
    const QList<Page> pages = splitPages(stream);
    ASSERT_EQ(pages.size(), 6);
    const QList<QByteArray> all = audioPacketsOf(stream);
    qsizetype thirdAudioPage = 0;
    for (int i = 0; i < 4; ++i)
        thirdAudioPage += pages[i].bytes.size();

    const QByteArray cut = stream.left(thirdAudioPage + pages[4].bytes.size() / 2);
    EXPECT_EQ(OGGOpusDecoder::packets(cut), all.mid(0, 96));
    const auto samples = OGGOpusDecoder::decode(cut);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 96u * 960);

    // Cut anywhere: always the packets of the whole pages before the cut, never more, never a crash.
    qsizetype pageEnd = 0;
    qsizetype wholePackets = 0;
    QList<qsizetype> ends;
    QList<qsizetype> packetsUpTo;
    for (int i = 0; i < pages.size(); ++i) {
        pageEnd += pages[i].bytes.size();
        if (i >= 2)
            wholePackets += packetSizes(pages[i]).size();
        ends.append(pageEnd);
        packetsUpTo.append(wholePackets);
    }
    for (qsizetype length = 0; length <= stream.size(); length += 13) {
        qsizetype expected = 0;
        for (int i = 0; i < ends.size(); ++i)
            if (ends[i] <= length)
                expected = packetsUpTo[i];
        ASSERT_EQ(OGGOpusDecoder::packets(stream.left(length)), all.mid(0, expected)) << "cut at " << length;
    }
}

TEST(OggOpusReader, StopsAtTheFirstBadPageButIgnoresChecksums)
{
    const QByteArray stream = encodedTone(48000 * 2); // 100 packets: pages of 48, 48 and 4
    const QList<Page> pages = splitPages(stream);
    ASSERT_EQ(pages.size(), 5);
    const QList<QByteArray> all = audioPacketsOf(stream);
    const qsizetype secondAudioPage = pages[0].bytes.size() + pages[1].bytes.size() + pages[2].bytes.size();

    QByteArray badChecksum = stream;
    badChecksum[secondAudioPage + 22] = char(badChecksum[secondAudioPage + 22] ^ 0x5A);
    EXPECT_EQ(OGGOpusDecoder::packets(badChecksum), all);

    QByteArray badPattern = stream;
    badPattern[secondAudioPage + 1] = 'x';
    EXPECT_EQ(OGGOpusDecoder::packets(badPattern), all.mid(0, 48));

    QByteArray garbageAfter = stream + QByteArray("not a page at all, just bytes");
    EXPECT_EQ(OGGOpusDecoder::packets(garbageAfter), all);
}

TEST(OggOpusReader, GivesNothingForDataWithoutAudio)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    OggStreamWriter headersOnly(99);
    headersOnly.writeHeaders();
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"not Ogg", QByteArray("RIFF....WAVEfmt ") + QByteArray(100, '\0')},
        {"a WAV file", QByteArray("RIFF") + QByteArray(96040, '\x10')},
        {"only the pattern", QByteArray("OggS")},
        {"a page header that promises 255 segments", QByteArray("OggS") + QByteArray(22, '\0') + char(255) + QByteArray(10, '\xff')},
        {"a page whose body is missing", rawPage({255, 255, 10}, QByteArray(100, 'a'))},
        {"the two header pages and an empty end page", headersOnly.finish()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(OGGOpusDecoder::packets(c.data).isEmpty());
        EXPECT_FALSE(OGGOpusDecoder::decode(c.data));
        EXPECT_FALSE(OGGOpusDecoder::decodeToWAV(c.data));
    }
}

TEST(OggOpusReader, CutsPagesIntoPacketsByLacing)
{
    const QByteArray longPart(255, 'L');
    const QByteArray data = rawPage({0, 5, 255, 0, 255}, QByteArray("abcde") + longPart + longPart)
        + rawPage({10}, QByteArray(10, 'n'))
        + rawPage({19, 3}, OGGOpusEncoder::opusHead(48000, 1) + QByteArray("xyz"))
        + rawPage({21}, OGGOpusEncoder::opusTags())
        + rawPage({7}, QByteArray("OpusHea"));
    const QList<QByteArray> expected = {
        QByteArray(),          // an empty packet stays
        QByteArray("abcde"),
        longPart,              // 255, 0: one packet of 255 bytes
        longPart,              // the page ends on 255: the part on this page is a packet of its own
        QByteArray(10, 'n'),   // and the rest on the next page is another
        QByteArray("xyz"),     // header packets are dropped wherever they are
        QByteArray("OpusHea"), // fewer than 8 bytes is not a header
    };
    EXPECT_EQ(OGGOpusDecoder::packets(data), expected);
}

TEST(OggOpusReader, SurvivesDamagedPackets)
{
    // Packets that libopus rejects add nothing; the others still decode.
    QByteArray stream = encodedTone(9600); // 10 packets on the end page
    const QList<Page> pages = splitPages(stream);
    ASSERT_EQ(pages.size(), 3);
    const qsizetype body = pages[0].bytes.size() + pages[1].bytes.size() + 27 + pages[2].lacing.size();
    // Turn the first packet's TOC byte into code 3 with an impossible frame count.
    stream[body] = char(0xFF);
    stream[body + 1] = char(0x3F);
    const auto samples = OGGOpusDecoder::decode(stream);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 9u * 960);
}

TEST(OggOpusReader, TheGranulePositionsBoundWhatTinyPacketsDecodeTo)
{
    // One-byte packets whose TOC byte claims two empty 60 ms frames: 5760 samples of concealment
    // for every byte of the stream, unless the stream's own length holds the decoder back.
    const QList<QByteArray> tinyPackets(255, QByteArray(1, char(0x19)));
    const auto crafted = [&](const QList<qint64>& granules) {
        quint32 sequence = 0;
        QByteArray stream = OGGOpusEncoder::oggPage(7, sequence, 0, OGGOpusEncoder::pageBeginOfStream,
                                                    {OGGOpusEncoder::opusHead(48000, 1)})
            + OGGOpusEncoder::oggPage(7, sequence, 0, 0, {OGGOpusEncoder::opusTags()});
        for (qint64 granule : granules)
            stream += OGGOpusEncoder::oggPage(7, sequence, granule, 0, tinyPackets);
        return stream;
    };
    struct Case {
        const char* name;
        QList<qint64> granules;
        size_t expectedSamples;
    };
    const Case cases[] = {
        {"the last page's granule position", {9600, 30000, 48000, 48000}, 48000},
        {"a last page without one keeps the one before", {9600, 24000, -1, -1}, 24000},
        {"a stream that claims no samples", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream = crafted(c.granules);
        ASSERT_EQ(OGGOpusDecoder::packets(stream).size(), 4 * 255);
        const auto samples = OGGOpusDecoder::decode(stream);
        EXPECT_EQ(samples ? samples->size() : 0u, c.expectedSamples);
        const auto wav = OGGOpusDecoder::decodeToWAV(stream);
        EXPECT_EQ(wav ? size_t(wav->size()) : 0u, c.expectedSamples ? 44 + 2 * c.expectedSamples : 0u);
    }
}

TEST(OggOpusReader, StreamsOfEmptyFramesDecodeToNoMoreThanTheirBytesAllow)
{
    // The sizes that decoded to 587.5 MB and 1.38 GB of floats before the bound by size.
    for (const qsizetype size : {qsizetype(107'400), qsizetype(252'927)}) {
        SCOPED_TRACE(size);
        const QByteArray stream = tocOnlyStream(size);
        const qint64 bound = packetBytes(stream) * OGGOpusDecoder::maximumSamplesPerPacketByte;
        EXPECT_EQ(OGGOpusDecoder::sampleLimit(stream), bound) << "the bytes, not the granule positions, bound it";
        // A few seconds per kilobyte of input, not hours.
        EXPECT_LT(double(bound) / 48000, 2.0 * double(size) / 1000);

        const auto samples = OGGOpusDecoder::decode(stream);
        ASSERT_TRUE(samples);
        EXPECT_EQ(qint64(samples->size()), bound);
        EXPECT_TRUE(std::all_of(samples->begin(), samples->end(), [](float s) { return s == 0.0f; }))
            << "a packet without frame data is silence";
        const auto wav = OGGOpusDecoder::decodeToWAV(stream);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->size(), 44 + 2 * bound);
        EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 40), quint32(2 * bound));
    }
}

TEST(OggOpusReader, APacketWithoutFrameDataIsOneFrameOfSilence)
{
    // Between two real packets: 20 ms + one 60 ms frame of silence (not the two it claims) + 20 ms.
    const QList<QByteArray> real = OGGOpusDecoder::packets(encodedTone(960 * 2));
    ASSERT_EQ(real.size(), 2);
    struct Case {
        const char* name;
        QByteArray packet;
        qint64 frame;
    };
    const Case cases[] = {
        {"a TOC byte of one 20 ms frame", QByteArray(1, char(0x08)), 960},
        {"a TOC byte of two 60 ms frames", QByteArray(1, char(0x19)), 2880},
        {"a count of three 20 ms frames and no frames", QByteArray("\x0b\x03", 2), 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quint32 sequence = 0;
        const QByteArray stream = OGGOpusEncoder::oggPage(3, sequence, 0, OGGOpusEncoder::pageBeginOfStream,
                                                          {OGGOpusEncoder::opusHead(48000, 1)})
            + OGGOpusEncoder::oggPage(3, sequence, 0, 0, {OGGOpusEncoder::opusTags()})
            + OGGOpusEncoder::oggPage(3, sequence, 1'000'000, OGGOpusEncoder::pageEndOfStream, {real[0], c.packet, real[1]});
        const auto samples = OGGOpusDecoder::decode(stream);
        ASSERT_TRUE(samples);
        ASSERT_EQ(qint64(samples->size()), 960 + c.frame + 960);
        EXPECT_TRUE(std::all_of(samples->begin() + 960, samples->begin() + 960 + c.frame, [](float s) { return s == 0.0f; }));
    }
}

TEST(OggOpusReader, OurRecordingsDecodeWhollyWithinTheBoundBySize)
{
    // Our writer at 16 kbit/s, on what a microphone brings: the bound by size must never cut one.
    // Digital silence makes the smallest packets of all.
    const auto speech = speechSamples("Reading a recording back within its bound, with a pause. And another sentence.");
    ASSERT_GT(speech.size(), 48000u) << "espeak-ng or sox failed";
    const size_t minute = 60 * 48000;
    struct Case {
        const char* name;
        std::vector<float> samples;
    };
    const Case cases[] = {
        {"speech", speech},
        {"speech in room noise", mixedAtSnr(speech, pinkNoise(speech.size()), 15)},
        {"a minute of digital silence", silence(minute)},
        {"a minute of a quiet room", roomSilence(minute)},
        {"a minute of a loud tone", tone(440, minute, 0.9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = OGGOpusEncoder::encode(chunked(c.samples), std::nullopt, 16000);
        ASSERT_TRUE(stream);
        const qint64 whole = qint64(OGGOpusDecoder::packets(*stream).size()) * 960;
        // At least half as much again as the stream needs.
        EXPECT_GE(packetBytes(*stream) * OGGOpusDecoder::maximumSamplesPerPacketByte, whole * 3 / 2);
        const auto samples = OGGOpusDecoder::decode(*stream);
        ASSERT_TRUE(samples);
        EXPECT_EQ(qint64(samples->size()), whole);
    }
}

TEST(OggOpusReader, ACancelledDecodingGivesNothing)
{
    const QByteArray stream = encodedTone(48000 * 3);
    CancellationToken cancellation;
    cancellation.cancel();
    EXPECT_FALSE(OGGOpusDecoder::decode(stream, cancellation));
    EXPECT_FALSE(OGGOpusDecoder::decodeToWAV(stream, cancellation));
    EXPECT_TRUE(OGGOpusDecoder::decodeToWAV(stream, CancellationToken()));
}
