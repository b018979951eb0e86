#pragma once

// What the dictation benchmarks share: the orchestrator as the application sets it up, with the
// tests' indicator fake and no sounds; an event loop pumped until a condition holds; and a main()
// that runs the benchmarks with settings, store and caches in a folder of their own.

#include "Dictation/RecordingOrchestrator.h"
#include "Models/ModelContext.h"
#include "Support/OrchestratorFakes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace vantu::bench {

// An orchestrator on `recorder`, the client and sign-in state, with the store's main context.
inline std::unique_ptr<RecordingOrchestrator> makeOrchestrator(std::shared_ptr<DictationRecorder> recorder,
                                                               VantuAPIClient& client, AuthManager& auth,
                                                               ModelContext& context)
{
    auto orchestrator = std::make_unique<RecordingOrchestrator>(RecordingOrchestrator::Collaborators{
        std::make_unique<test::FakeIndicatorPanel>(), std::move(recorder), &client, &auth,
        [](SoundEffectPlayer::Effect) {}});
    orchestrator->setModelContext(&context);
    orchestrator->setup();
    return orchestrator;
}

// Processes events until `done` holds; false after `guard` of real time.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds guard = std::chrono::seconds(60))
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (elapsed.elapsed() > guard.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The body of main(): a private XDG home, the application object, then `Fixture` made (after the
// application object, gone before it) and handed to `install` while the benchmarks run.
template <typename Fixture>
int runBenchmarks(int argc, char** argv, Fixture*& install)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vantu-bench-XXXXXX"));
    if (!home.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    // Each run logs (and, without a desktop, warns that no application is in front); keep the log
    // out of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false\nai.vantu.app.*.warning=false"));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Fixture instance;
        install = &instance;
        benchmark::RunSpecifiedBenchmarks();
        install = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace vantu::bench
