// Grab of a 1280 × 800 window through the window capture and recognition of its text with a warm
// engine (the Traditional Chinese language order). Needs DISPLAY.
#include "Platform/TextRecognizer.h"
#include "Platform/WindowCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

quint32 benchWindow = 0;
const QStringList languages{QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans"), QStringLiteral("en-US"),
                            QStringLiteral("ja-JP")};

void BM_CaptureAndRecognize(benchmark::State& state)
{
    for (auto _ : state) {
        const auto captured = vantu::WindowCapture::shared().captureWindow(benchWindow);
        const auto result = vantu::TextRecognizer::shared().recognize(captured.image, languages);
        benchmark::DoNotOptimize(result.lines.size());
    }
}
BENCHMARK(BM_CaptureAndRecognize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vantu::WindowCapture::shared().captureWindow(benchWindow).image.width());
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "DISPLAY is not set: this benchmark needs an X11 display\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 12; ++i) {
        auto* label = new QLabel(i % 2 ? QStringLiteral("第 %1 行：螢幕文字辨識的效能測試").arg(i)
                                       : QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog").arg(i));
        QFont font = label->font();
        font.setPixelSize(22);
        label->setFont(font);
        layout->addWidget(label);
    }
    window.resize(1280, 800);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 50);
    benchWindow = quint32(window.winId());
    // Warm the engine and the window's off-screen copy.
    vantu::TextRecognizer::shared().recognize(vantu::WindowCapture::shared().captureWindow(benchWindow).image, languages);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
