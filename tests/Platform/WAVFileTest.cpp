// Which bytes the audio player accepts as a PCM WAV file, and what it reads from them.
#include "Platform/AudioPlayer.h"
#include "Platform/WAVFile.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A chunk with its header; `claimedSize` overrides the size field. Odd bodies get their pad byte.
QByteArray chunk(const char* id, const QByteArray& body, std::optional<quint32> claimedSize = std::nullopt)
{
    QByteArray bytes = QByteArray(id, 4) + le32(claimedSize.value_or(quint32(body.size()))) + body;
    if (body.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, std::optional<quint16> blockAlign = std::nullopt)
{
    const quint16 align = blockAlign.value_or(quint16(channels * bits / 8));
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

const QByteArray monoPCM16 = fmtBody(1, 1, 48000, 16);
const QByteArray frames480 = QByteArray(960, '\x11');

} // namespace

TEST(WAVFileTest, ReadsPCMFilesWhateverTheirChunkLayout)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int rate, channels, bits;
        qint64 frames;
    };
    const Case cases[] = {
        {"the plain 44-byte layout", riff(chunk("fmt ", monoPCM16) + chunk("data", frames480)), 48000, 1, 16, 480},
        {"8-bit stereo", riff(chunk("fmt ", fmtBody(1, 2, 8000, 8)) + chunk("data", QByteArray(800, '\x80'))), 8000, 2, 8, 400},
        {"an odd chunk and a list before the format",
         riff(chunk("junk", "abc") + chunk("LIST", "INFOISFT") + chunk("fmt ", monoPCM16) + chunk("data", frames480)),
         48000, 1, 16, 480},
        {"the data before the format", riff(chunk("data", frames480) + chunk("fmt ", monoPCM16)), 48000, 1, 16, 480},
        {"a format chunk with an extension", riff(chunk("fmt ", monoPCM16 + le16(0)) + chunk("data", frames480)), 48000, 1, 16, 480},
        {"a data size beyond the file, cut to whole frames",
         riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", QByteArray(10, '\1'), 0xFFFFFFFF).left(8 + 10)), 48000, 2, 16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WAVFile> file = WAVFile::parse(c.bytes);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->sampleRate(), c.rate);
        EXPECT_EQ(file->channelCount(), c.channels);
        EXPECT_EQ(file->bitsPerSample(), c.bits);
        EXPECT_EQ(file->frameCount(), c.frames);
        EXPECT_EQ(file->samples().size(), c.frames * c.channels * c.bits / 8);
        EXPECT_DOUBLE_EQ(file->duration(), double(c.frames) / c.rate);
    }
    // The samples are the data chunk's bytes, not the ones after it.
    const auto file = WAVFile::parse(riff(chunk("fmt ", monoPCM16) + chunk("data", "\1\2\3\4") + chunk("LIST", "tail")));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->samples(), QByteArray("\1\2\3\4"));
}

TEST(WAVFileTest, BytesHandedOverKeepTheirSamplesWhereTheyAreAndSharedOnesAreLeftAlone)
{
    const QByteArray samples(96'000, '\x11');
    QByteArray handedOver = riff(chunk("fmt ", monoPCM16) + chunk("data", samples) + chunk("LIST", "tail"));
    handedOver.detach();
    const char* where = handedOver.constData() + 12 + 8 + 16 + 8;
    const auto file = WAVFile::parse(std::move(handedOver));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->samples(), samples);
    EXPECT_EQ(file->samples().constData(), where) << "the samples were copied";

    const QByteArray kept = riff(chunk("fmt ", monoPCM16) + chunk("data", samples) + chunk("LIST", "tail"));
    const QByteArray before(kept.constData(), kept.size());
    const auto copied = WAVFile::parse(kept);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->samples(), samples);
    EXPECT_EQ(kept, before) << "the caller's bytes are untouched";
}

TEST(WAVFileTest, RefusesWhatIsNotPlayablePCM)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"nothing", QByteArray()},
        {"Ogg/Opus bytes", QByteArray("OggS") + QByteArray(200, '\0')},
        {"RIFF of another kind", "RIFF" + le32(100) + "AVI " + chunk("fmt ", monoPCM16) + chunk("data", frames480)},
        {"float samples", riff(chunk("fmt ", fmtBody(3, 1, 48000, 32)) + chunk("data", frames480))},
        {"24-bit samples", riff(chunk("fmt ", fmtBody(1, 1, 48000, 24)) + chunk("data", frames480))},
        {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 48000, 16, 2)) + chunk("data", frames480))},
        {"no sample rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + chunk("data", frames480))},
        {"a frame size that does not fit", riff(chunk("fmt ", fmtBody(1, 2, 48000, 16, 2)) + chunk("data", frames480))},
        {"a format chunk cut short", riff(chunk("fmt ", monoPCM16.left(12)) + chunk("data", frames480))},
        {"no data chunk", riff(chunk("fmt ", monoPCM16))},
        {"no format chunk", riff(chunk("data", frames480))},
        {"no whole frame", riff(chunk("fmt ", fmtBody(1, 2, 48000, 16)) + chunk("data", "\1\2\3"))},
        {"an empty data chunk", riff(chunk("fmt ", monoPCM16) + chunk("data", {}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WAVFile::parse(c.bytes).has_value());
        EXPECT_EQ(AudioPlayer::create(c.bytes), nullptr);
    }
}
