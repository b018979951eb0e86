// From an XTest key press to the trigger callback of the global shortcut, through the X server, the
// tap's raw event connection and the monitor's queued callback. Needs an X server (Xvfb of
// scripts/test-services): eval "$(scripts/test-services start)"; then run
// build/bench/Hotkeys/bench_hotkeys_ShortcutTriggerBench. Reports the median and the 99th
// percentile in milliseconds; the target is a median under 5 ms.
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/Linux/X11KeyboardEventTap.h"
#include "Platform/Linux/XkbKeyboardLayout.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace vantu;

namespace {

void BM_ShortcutPressToTrigger(benchmark::State& state)
{
    Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X server: start scripts/test-services first");
        return;
    }
    XkbKeyboardLayout layout;
    const std::optional<XkbKeyMapping> mapping = layout.keyMapping();
    const auto key = [&](quint16 keyCode) { return mapping ? mapping->xkbKeycode(keyCode).value_or(0) : 0; };
    const quint32 k = key(40), control = key(59), option = key(58);
    X11KeyboardEventTap tap(layout);
    GlobalHotkeyMonitor monitor(tap);
    KeyShortcut shortcut;
    shortcut.keyCode = 40;
    shortcut.modifiers = KeyShortcut::controlFlag | KeyShortcut::optionFlag;
    monitor.setShortcut(shortcut);
    int triggers = 0;
    monitor.setOnTrigger([&] { ++triggers; });
    if (k == 0 || control == 0 || option == 0 || !monitor.start()) {
        state.SkipWithError("the keyboard tap did not start");
        XCloseDisplay(display);
        return;
    }
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, option, True, CurrentTime);
    XSync(display, False);

    std::vector<double> milliseconds;
    for (auto _ : state) {
        const int before = triggers;
        const auto start = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(display, k, True, CurrentTime);
        XFlush(display);
        const QDeadlineTimer guard(std::chrono::seconds(10));
        while (triggers == before && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        if (triggers == before) {
            state.SkipWithError("the shortcut did not trigger");
            break;
        }
        state.SetIterationTime(elapsed.count() / 1000.0);
        milliseconds.push_back(elapsed.count());
        XTestFakeKeyEvent(display, k, False, CurrentTime);
        XSync(display, False);
    }
    XTestFakeKeyEvent(display, option, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);

    if (!milliseconds.empty()) {
        std::sort(milliseconds.begin(), milliseconds.end());
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["p99_ms"] = milliseconds[std::min(milliseconds.size() - 1, milliseconds.size() * 99 / 100)];
    }
}
BENCHMARK(BM_ShortcutPressToTrigger)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
