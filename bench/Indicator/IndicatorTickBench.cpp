// One tick of the indicator's 40 ms level timer while recording: the meter takes the level, and the
// recording capsule (shadow, fill, buttons, bars) is painted once. Run offscreen, on one core.
#include "Dictation/RecordingState.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Indicator/RecordingIndicatorViewModel.h"
#include "Indicator/SoundWaveNSView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

void BM_RecordingTick(benchmark::State& state)
{
    vantu::RecordingIndicatorViewModel model;
    vantu::RecordingIndicatorView view(&model);
    view.resize(view.sizeHint());
    model.setMicrophoneName(QStringLiteral("USB Mic"));
    model.setModeName(QStringLiteral("郵件"));
    model.setState(vantu::RecordingState::recording());
    model.setWaveRevealed(true);
    model.revealMicLabel(true);
    model.revealModeLabel(true);
    view.show();
    QApplication::processEvents();

    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A speaking voice: levels swinging between quiet and loud.
    constexpr std::array<float, 8> levels{0.05f, 0.3f, 0.7f, 0.9f, 0.6f, 0.2f, 0.8f, 0.4f};
    std::size_t tick = 0;
    for (auto _ : state) {
        model.soundWaveView()->update(levels[tick++ % levels.size()]);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetLabel("40 ms tick: update(level:) + one capsule repaint");
}
BENCHMARK(BM_RecordingTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
