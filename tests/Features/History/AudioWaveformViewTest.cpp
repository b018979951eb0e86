#include "Features/History/AudioWaveformView.h"

#include "Audio/OGGOpusEncoder.h"
#include "Audio/SynthesizedAudio.h"
#include "Localization/Color.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QThreadPool>
#include <QToolTip>
#include <QtEndian>

#include <cmath>

namespace vantu {
namespace {

// A WAV file: the 44-byte header (only the byte rate and the bits per sample matter here) and
// `payload` as the sample data.
QByteArray wav(quint16 bitsPerSample, const QByteArray& payload, quint32 byteRate = 96000)
{
    QByteArray header(44, '\0');
    auto* bytes = reinterpret_cast<uchar*>(header.data());
    std::memcpy(bytes, "RIFF", 4);
    std::memcpy(bytes + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint16>(1, bytes + 22);  // one channel
    qToLittleEndian<quint32>(byteRate, bytes + 28);
    qToLittleEndian<quint16>(bitsPerSample, bytes + 34);
    std::memcpy(bytes + 36, "data", 4);
    return header + payload;
}

QByteArray samples16(std::initializer_list<int> values)
{
    QByteArray data;
    for (const int value : values) {
        uchar little[2];
        qToLittleEndian<qint16>(qint16(value), little);
        data.append(reinterpret_cast<const char*>(little), 2);
    }
    return data;
}

QByteArray samples8(std::initializer_list<int> values)
{
    QByteArray data;
    for (const int value : values)
        data.append(char(uchar(value)));
    return data;
}

QByteArray ogg(const std::vector<float>& samples)
{
    return OGGOpusEncoder::encode(test::chunked(samples), std::nullopt, 16000).value_or(QByteArray());
}

// An Ogg stream of a header page and a last page with the given granule position (no audio).
QByteArray oggWithGranule(qint64 granule)
{
    quint32 sequence = 0;
    QByteArray stream = OGGOpusEncoder::oggPage(7, sequence, 0, OGGOpusEncoder::pageBeginOfStream,
                                                {OGGOpusEncoder::opusHead(48000, 1)});
    stream += OGGOpusEncoder::oggPage(7, sequence, 0, 0, {OGGOpusEncoder::opusTags()});
    stream += OGGOpusEncoder::oggPage(7, sequence, granule, OGGOpusEncoder::pageEndOfStream, {QByteArray(3, 'x')});
    return stream;
}

std::vector<float> concatenated(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QList<float> flat(int count, float value)
{
    return QList<float>(count, value);
}

void expectNear(const QList<float>& actual, const QList<float>& expected, float tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "bar " << i;
}

// ---------------------------------------------------------------------------------------------
// Bar heights and lengths

struct AmplitudeCase {
    const char* name;
    QByteArray data;
    int barCount;
    QList<float> expected;
    float tolerance = 1e-6f;
};

TEST(AudioWaveformAmplitudes, FollowTheSamplesAndFallBackToFlatBars)
{
    const QList<AmplitudeCase> cases = {
        {"oggWithoutAPacket", QByteArray("OggS") + QByteArray(20, '\0'), 150, flat(150, 0.3f)},
        {"wavHeaderOnly", wav(16, {}), 150, flat(150, 0.3f)},
        {"wavShorterThanHeader", QByteArray("RIFF"), 150, flat(150, 0.3f)},
        {"wavBelowEightBits", wav(4, samples8({0, 255, 0, 255})), 150, flat(150, 0.3f)},
        {"wavWithoutAWholeSample", wav(16, samples8({7})), 150, flat(150, 0.3f)},
        {"wavSilence", wav(16, samples16({0, 0, 0, 0, 0, 0})), 3, flat(3, 0.1f)},
        {"eightBitSilenceIs128", wav(8, samples8({128, 128, 128})), 3, flat(3, 0.1f)},
        // Fewer samples than bars: one sample a bar, nothing after the last.
        {"fewerSamplesThanBars", wav(16, samples16({1000, -2000, 4000})), 5, {0.25f, 0.5f, 1.0f, 0.0f, 0.0f}},
        // Means of two samples a bar; the seventh sample lies beyond 3 × 2 and is not used.
        {"meansOfEachShare", wav(16, samples16({100, -100, 200, -200, -400, 400, 32767})), 3, {0.25f, 0.5f, 1.0f}},
        // −32768 is the loudest value, not a negative one.
        {"fullScaleNegative16Bit", wav(16, samples16({-32768, 32767, 0})), 3, {1.0f, 32767.0f / 32768.0f, 0.0f}},
        // 8-bit: 128 is silence, both extremes are near full scale.
        {"eightBitExtremes", wav(8, samples8({128, 0, 255, 128})), 4, {0.0f, 1.0f, 127.0f / 128.0f, 0.0f}},
        // Quiet first half, loud second half (Opus is lossy: the shape, not the exact level).
        {"oggFollowsTheLevel", ogg(concatenated(test::tone(440, 48000, 0.25f), test::tone(440, 48000, 0.5f))), 2,
         {0.5f, 1.0f}, 0.1f},
        {"noBars", wav(16, samples16({1000})), 0, {}},
    };
    for (const AmplitudeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<float> bars = c.data.startsWith("OggS") ? AudioWaveformView::amplitudes(c.data, c.barCount)
                                                            : AudioWaveformView::wavAmplitudes(c.data, c.barCount);
        expectNear(bars, c.expected, c.tolerance);
    }
}

TEST(AudioWaveformAmplitudes, OggDataGivenToTheWavReaderAndBackDoNotCrash)
{
    // Either reader may get the other's data (a WAV of 45 bytes, an Ogg stream cut short).
    const QByteArray stream = ogg(test::tone(300, 4800));
    EXPECT_EQ(AudioWaveformView::wavAmplitudes(stream, 150).size(), 150);
    EXPECT_EQ(AudioWaveformView::amplitudes(wav(16, samples16({1, 2, 3})), 150), flat(150, 0.3f));
    EXPECT_EQ(AudioWaveformView::amplitudes(stream.left(stream.size() / 2), 150).size(), 150);
}

TEST(AudioWaveformDuration, ComesFromTheLastOggPageOrTheWavByteRate)
{
    struct Case {
        const char* name;
        QByteArray data;
        double seconds;
    };
    const QList<Case> cases = {
        {"oggLastGranule", oggWithGranule(96000), 2.0},
        {"oggZeroGranule", oggWithGranule(0), 0.0},
        {"oggNegativeGranule", oggWithGranule(-1), 0.0},
        {"oggShorterThanAPageHeader", QByteArray("OggS") + QByteArray(5, '\0'), 0.0},
        {"oggRecording", ogg(test::tone(440, 72000)), -1},  // checked below against its decoded length
        {"wavByteRate", wav(16, QByteArray(64000, '\0'), 32000), 2.0},
        {"wavZeroByteRate", wav(16, QByteArray(64000, '\0'), 0), 0.0},
        {"wavHeaderOnly", wav(16, {}, 32000), 0.0},
        {"empty", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seconds >= 0)
            EXPECT_DOUBLE_EQ(AudioWaveformView::totalDuration(c.data), c.seconds);
        else
            EXPECT_NEAR(AudioWaveformView::totalDuration(c.data), 1.5, 0.03);
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering

// A view of `amplitudes` (precomputed) whose bar area is exactly `barWidth` px a bar.
std::unique_ptr<AudioWaveformView> viewOf(const QList<float>& amplitudes, int barWidth, bool dark = false,
                                          QByteArray audio = {})
{
    auto view = std::make_unique<AudioWaveformView>(std::move(audio), amplitudes, int(amplitudes.size()));
    view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
    view->setAutoFillBackground(true);
    const int n = int(amplitudes.size());
    view->resize(2 * AudioWaveformView::horizontalPadding + AudioWaveformView::buttonSize
                     + 2 * AudioWaveformView::spacing + AudioWaveformView::timeLabelWidth + n * barWidth + (n - 1),
                 view->sizeHint().height());
    view->show();
    return view;
}

bool differs(const QColor& a, const QColor& b, int threshold = 20)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > threshold;
}

// How far a pixel is from the background, summed over the channels.
int ink(const QColor& pixel, const QColor& background)
{
    return std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
        + std::abs(pixel.blue() - background.blue());
}

// The drawn height of bar `i`: rows of its middle column that differ from the gap beside it.
int barHeight(const QImage& image, const QRect& area, int i, int barWidth)
{
    const int x = area.left() + i * (barWidth + 1) + barWidth / 2;
    const int gap = area.left() + i * (barWidth + 1) + barWidth;
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        rows += differs(image.pixelColor(x, y), image.pixelColor(gap, y)) ? 1 : 0;
    return rows;
}

QColor barColour(const QImage& image, const QRect& area, int i, int barWidth)
{
    return image.pixelColor(area.left() + i * (barWidth + 1) + barWidth / 2, area.center().y());
}

TEST(AudioWaveformRendering, BarHeightsFollowTheValuesFromTwoPixelsToTheFullArea)
{
    // (h − 2) × a + 2 in the 24 px area: 2, 12 and 24 px.
    const QList<float> values = {0.0f, 10.0f / 22.0f, 1.0f, 0.0f, 1.0f};
    const QList<int> heights = {2, 12, 24, 2, 24};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto view = viewOf(values, 5, dark);
        const QImage image = view->grab().toImage();
        for (int i = 0; i < int(values.size()); ++i)
            EXPECT_EQ(barHeight(image, view->barAreaRect(), i, 5), heights[i]) << "bar " << i;
    }
}

TEST(AudioWaveformRendering, TheAccentFollowsTheProgressFromTheFirstBarToTheLast)
{
    struct Case {
        double progress;
        int accentBars;  // the first bars in the accent, the rest not
    };
    // Bar i of 11 is played when i / 10 ≤ progress.
    const QList<Case> cases = {{0.0, 1}, {0.5, 6}, {0.95, 10}, {1.0, 11}};
    const auto view = viewOf(flat(11, 1.0f), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        view->setProgress(c.progress);
        const QImage image = view->grab().toImage();
        for (int i = 0; i < 11; ++i) {
            const QColor colour = barColour(image, view->barAreaRect(), i, 4);
            EXPECT_EQ(!differs(colour, Color::brandAccent(), 6), i < c.accentBars) << "bar " << i;
        }
    }
}

TEST(AudioWaveformRendering, LabelSymbolAndTooltipFollowThePlayback)
{
    // 96000 samples at 48 kHz: 2.0 s.
    const auto view = viewOf(flat(20, 0.5f), 2, false, oggWithGranule(96000));
    EXPECT_TRUE(SymbolProvider::contains(QStringLiteral("play.fill")));
    EXPECT_TRUE(SymbolProvider::contains(QStringLiteral("pause.fill")));
    struct Case {
        bool playing;
        double time;
        const char* label;
        const char* symbol;
        const char* tooltip;
    };
    const QList<Case> cases = {
        {false, 0.0, "2.0s", "play.fill", "播放"},   // before the first play, and after a stop
        {true, 0.0, "0.0s", "pause.fill", "暫停"},   // playing from the start
        {true, 0.05, "0.1s", "pause.fill", "暫停"},
        {false, 1.25, "1.2s", "play.fill", "播放"},  // paused: the position, rounded as C does
        {false, 12.35, "12.3s", "play.fill", "播放"},
    };
    const QPoint buttonCentre = view->playButtonRect().center();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view->setIsPlaying(c.playing);
        view->setCurrentTime(c.time);
        EXPECT_EQ(view->timeText(), QString::fromUtf8(c.label));
        EXPECT_EQ(view->playButtonSymbol(), QString::fromUtf8(c.symbol));

        // Across the middle of the square: one run of ink for the play triangle, two for the
        // pause bars.
        const QImage image = view->grab().toImage();
        const QRect button = view->playButtonRect();
        const QColor background = image.pixelColor(button.topLeft() + QPoint(1, 1));
        int runs = 0;
        bool inRun = false;
        for (int x = button.left(); x <= button.right(); ++x) {
            const bool inked = ink(image.pixelColor(x, buttonCentre.y()), background) > 300;
            runs += inked && !inRun ? 1 : 0;
            inRun = inked;
        }
        EXPECT_EQ(runs, c.playing ? 2 : 1);

        QHelpEvent help(QEvent::ToolTip, buttonCentre, view->mapToGlobal(buttonCentre));
        QCoreApplication::sendEvent(view.get(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tooltip));
        QToolTip::hideText();
    }
}

// ---------------------------------------------------------------------------------------------
// Seeking

TEST(AudioWaveformSeek, PressAndDragReportTheFractionClampedToTheEdges)
{
    const auto view = viewOf(flat(150, 0.5f), 2);
    QList<double> seeks;
    int toggles = 0;
    view->setOnSeek([&](double fraction) { seeks << fraction; });
    view->setOnTogglePlay([&] { ++toggles; });
    QWindow* window = view->windowHandle();
    ASSERT_NE(window, nullptr);
    const QRect area = view->barAreaRect();
    EXPECT_EQ(view->barArea()->geometry(), area);
    EXPECT_EQ(view->barArea()->cursor().shape(), Qt::PointingHandCursor);
    const int y = area.center().y();

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(area.left(), y));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(area.left(), y));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(area.right(), y));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(area.right(), y));
    EXPECT_EQ(seeks, (QList<double>{0.0, 1.0}));
    seeks.clear();

    // A drag from the middle out past both edges: every movement reports, clamped; the release
    // reports nothing.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(area.left() + (area.width() - 1) / 2, y));
    QTest::mouseMove(window, QPoint(area.right() + 40, y));
    QTest::mouseMove(window, QPoint(area.right() + 60, y + 30));
    QTest::mouseMove(window, QPoint(area.left() - 20, y));
    QTest::mouseMove(window, QPoint(2, y));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(2, y));
    ASSERT_EQ(seeks.size(), 5);
    EXPECT_NEAR(seeks[0], 0.5, 0.005);
    EXPECT_EQ(seeks.mid(1), (QList<double>{1.0, 1.0, 0.0, 0.0}));
    // Nothing of it touched the play button, whose own click toggles.
    EXPECT_EQ(toggles, 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, view->playButtonRect().center());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(seeks.size(), 5);
}

// ---------------------------------------------------------------------------------------------
// Loading the heights

TEST(AudioWaveformLoading, PrecomputedValuesShowAtOnceAndNothingIsDecoded)
{
    // The data would decode to flat 0.3 bars; the caller's values must stay.
    const QList<float> precomputed = {0.2f, 0.9f, 0.4f};
    AudioWaveformView view(QByteArray("OggS") + QByteArray(100, '\x02'), precomputed, 3);
    EXPECT_TRUE(view.amplitudes().isEmpty());
    view.show();
    EXPECT_EQ(view.amplitudes(), precomputed);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.amplitudes(), precomputed);
}

TEST(AudioWaveformLoading, ComputedValuesArriveFromAWorkerThread)
{
    const QByteArray recording = wav(16, samples16({0, 100, 200, 300, 400, 500, 600, 700}));
    AudioWaveformView view(recording, std::nullopt, 4);
    view.show();
    // Showing returns before anything is computed; the worker finishes without the GUI thread,
    // and its result comes back through the event loop.
    EXPECT_TRUE(view.amplitudes().isEmpty());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60'000));
    EXPECT_TRUE(view.amplitudes().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !view.amplitudes().isEmpty(); }));
    EXPECT_EQ(view.amplitudes(), AudioWaveformView::wavAmplitudes(recording, 4));

    // Shown again: nothing is recomputed.
    view.hide();
    view.show();
    EXPECT_EQ(view.amplitudes(), AudioWaveformView::wavAmplitudes(recording, 4));
}

TEST(AudioWaveformLoading, AViewGoneBeforeItsResultArrivesIsLeftAlone)
{
    for (int round = 0; round < 5; ++round) {
        auto view = std::make_unique<AudioWaveformView>(ogg(test::tone(300, 48000)), std::nullopt, 150);
        view->show();
        view.reset();
    }
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60'000));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Screenshots

TEST(AudioWaveformScreenshots, EachPlaybackStateInLightAndDark)
{
    // A spoken-like recording: bursts of tone with pauses between them.
    std::vector<float> samples;
    for (int burst = 0; burst < 6; ++burst) {
        const float level = 0.15f + 0.1f * float(burst % 3);
        const auto tone = test::tone(220 + 40 * burst, 14400, level);
        samples.insert(samples.end(), tone.begin(), tone.end());
        const auto pause = test::silence(4800);
        samples.insert(samples.end(), pause.begin(), pause.end());
    }
    const QByteArray recording = ogg(samples);
    const QList<float> bars = AudioWaveformView::amplitudes(recording, 150);
    struct State {
        const char* name;
        bool playing;
        double progress;
        double time;
        bool flatBars;
    };
    const QList<State> states = {
        {"before-playback", false, 0.0, 0.0, false},
        {"playing-40", true, 0.4, 0.4 * AudioWaveformView::totalDuration(recording), false},
        {"paused", false, 0.4, 0.4 * AudioWaveformView::totalDuration(recording), false},
        {"flat", false, 0.0, 0.0, true},
    };
    for (const bool dark : {false, true}) {
        for (const State& state : states) {
            QWidget frame;
            frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            frame.setAutoFillBackground(true);
            frame.resize(600, 80);
            auto* view = new AudioWaveformView(recording, state.flatBars ? flat(150, 0.3f) : bars, 150, &frame);
            view->setGeometry(16, 16, 568, 48);
            view->setIsPlaying(state.playing);
            view->setProgress(state.progress);
            view->setCurrentTime(state.time);
            frame.show();
            EXPECT_FALSE(test::saveScreenshot(frame, QStringLiteral("waveform-%1-%2")
                                                         .arg(QString::fromLatin1(state.name),
                                                              dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
        }
    }
}

} // namespace
} // namespace vantu
