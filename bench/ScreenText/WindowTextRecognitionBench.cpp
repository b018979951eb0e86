// Screen text of a window: the grab through the window capture and the recognition of its text with
// warm engines (the Traditional Chinese language order), for windows of 800 × 600, 1280 × 800 and
// 1920 × 1080 full of mixed Traditional Chinese and English text (MixedTextFixture.h), with the
// character accuracy of the reading. Then, for dictations of 2, 4 and 8 s and a service that answers
// the transcription in 0.5 s, whether the text is ready when the processing reaches its polish step.
//
// Time is real time; the CPU column counts every thread of the process (the recognition runs on
// worker threads). Needs DISPLAY. Run by hand: build/bench/ScreenText/bench_screentext_WindowTextRecognitionBench

#include "MixedTextFixture.h"
#include "Platform/TextRecognizer.h"
#include "Platform/WindowCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace vantu;

const QStringList languages{QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans"), QStringLiteral("en-US"),
                            QStringLiteral("ja-JP")};

// A window that shows the fixture at its size.
class MixedTextWindow final : public QWidget {
public:
    explicit MixedTextWindow(QSize size)
    {
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
        bench::renderMixedText(size, &m_lines);
    }
    const QStringList& lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        bench::paintMixedText(painter, size());
    }

private:
    QStringList m_lines;
};

std::map<int, std::unique_ptr<MixedTextWindow>> windows;   // by width

MixedTextWindow& window(int width)
{
    return *windows.at(width);
}

void BM_CaptureAndRecognize(benchmark::State& state)
{
    MixedTextWindow& shown = window(int(state.range(0)));
    const quint32 id = quint32(shown.winId());
    QStringList read;
    for (auto _ : state) {
        const WindowCapture::Result captured = WindowCapture::shared().captureWindow(id);
        const TextRecognizer::Result result = TextRecognizer::shared().recognize(captured.image, languages);
        read = result.lines;
    }
    state.counters["char_accuracy"] = bench::characterAccuracy(shown.lines(), read);
    state.counters["lines_read"] = double(read.size());
}
BENCHMARK(BM_CaptureAndRecognize)
    ->ArgName("width")->Arg(800)->Arg(1280)->Arg(1920)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_CaptureOnly(benchmark::State& state)
{
    const quint32 id = quint32(window(1280).winId());
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowCapture::shared().captureWindow(id).image.width());
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The screen text starts with the recording (1280 × 800 window); the processing reaches its polish
// step after the dictation's length and a transcription of 0.5 s (the encoding before it takes a few
// milliseconds and is left out, in the text's favour by that much). `ready` is the share of runs
// whose text was there by then; `text_ms` the median time the text took.
void BM_ScreenTextByPolish(benchmark::State& state)
{
    using namespace std::chrono;
    const auto polishAt = milliseconds(state.range(0) * 1000 + 500);
    const quint32 id = quint32(window(1280).winId());
    int ready = 0;
    int runs = 0;
    std::vector<double> took;
    for (auto _ : state) {
        const auto start = steady_clock::now();
        QFuture<qint64> text = QtConcurrent::run([id, start] {
            const WindowCapture::Result captured = WindowCapture::shared().captureWindow(id);
            TextRecognizer::shared().recognize(captured.image, languages);
            return qint64(duration_cast<milliseconds>(steady_clock::now() - start).count());
        });
        std::this_thread::sleep_until(start + polishAt);
        ready += text.isFinished() ? 1 : 0;
        ++runs;
        took.push_back(double(text.result()));
    }
    std::sort(took.begin(), took.end());
    state.counters["ready"] = runs ? double(ready) / runs : 0.0;
    state.counters["text_ms"] = took.empty() ? 0.0 : took[took.size() / 2];
}
BENCHMARK(BM_ScreenTextByPolish)
    ->ArgName("dictation_s")->Arg(2)->Arg(4)->Arg(8)
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "DISPLAY is not set: this benchmark needs an X11 display\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)}) {
        auto shown = std::make_unique<MixedTextWindow>(size);
        shown->move(0, 0);
        shown->show();
        windows.emplace(size.width(), std::move(shown));
    }
    // The engines are made at start-up, as the application does.
    TextRecognizer::shared().prepare(languages);
    const auto settle = [&app] {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 1000)
            app.processEvents(QEventLoop::AllEvents, 50);
    };
    settle();
    // The first grab of a window starts its off-screen copy, which the window then paints (the event
    // loop does not run while the benchmarks do); one recognition warms the engines' first use.
    for (const auto& [width, shown] : windows)
        WindowCapture::shared().captureWindow(quint32(shown->winId()));
    settle();
    for (const auto& [width, shown] : windows)
        TextRecognizer::shared().recognize(WindowCapture::shared().captureWindow(quint32(shown->winId())).image, languages);

    benchmark::AddCustomContext("recognition_languages", languages.join(u',').toStdString());
    benchmark::AddCustomContext("ideal_threads", std::to_string(QThread::idealThreadCount()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.clear();
    return 0;
}
