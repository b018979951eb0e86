// From showRecording() on a prewarmed indicator panel until the X server has mapped the window and
// the capsule has been painted into it: what the user waits for between the shortcut and the
// indicator. Needs an X11 display (Xvfb from scripts/test-services); each iteration unmaps the
// window again outside the measured time. Target: under 16 ms (one frame).
#include "Dictation/RecordingState.h"
#include "Indicator/LocalizedRecordingIndicator.h"
#include "Indicator/RecordingIndicatorPanel.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Platform/Fake/FakeAudioHardware.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

// Notes the first paint of the watched widget after it is armed.
class PaintWatcher : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Processes events until `condition` holds; false after 5 s.
template <typename Condition>
bool spinUntil(Condition condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_ShowRecordingUntilMappedAndPainted(benchmark::State& state)
{
    vantu::FakeAudioHardware audio;
    audio.setDevices({{7, QStringLiteral("usb"), QStringLiteral("USB Mic"), true, vantu::AudioTransport::external}});
    audio.setDefaultInputDeviceId(7);
    vantu::AudioHardware::setShared(&audio);
    {
        vantu::RecordingIndicatorPanel panel([](vantu::SoundEffectPlayer::Effect) {});
        panel.setPeakLevelProvider([] { return 0.4f; });
        panel.prewarm();
        PaintWatcher watcher;
        panel.content()->view()->installEventFilter(&watcher);

        for (auto _ : state) {
            watcher.painted = false;
            QElapsedTimer elapsed;
            elapsed.start();
            panel.updateState(vantu::RecordingState::recording(), QStringLiteral("郵件"), 0);
            panel.showRecording();
            const bool shown = spinUntil([&] {
                return watcher.painted && panel.windowHandle() != nullptr && panel.windowHandle()->isExposed();
            });
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::nanoseconds(elapsed.nsecsElapsed())).count());
            if (!shown) {
                state.SkipWithError("the window was not mapped and painted within 5 s");
                break;
            }
            panel.hide(false);
            if (!spinUntil([&] { return !panel.windowHandle()->isExposed(); })) {
                state.SkipWithError("the window was not unmapped within 5 s");
                break;
            }
        }
    }
    vantu::AudioHardware::setShared(nullptr);
    state.SetLabel("showRecording() → mapped and painted (target < 16 ms)");
}
BENCHMARK(BM_ShowRecordingUntilMappedAndPainted)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("This benchmark needs an X11 display: run it under scripts/test-services.\n", stderr);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
