#pragma once

// Helpers for tests that run against the PulseAudio server of scripts/test-services (found through
// PULSE_SERVER, else $XDG_RUNTIME_DIR/pulse/native): module loading through pactl, feeding paced
// audio into a null sink, and recording a sink's monitor.

#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vantu::test {

class PulseTestServer {
public:
    // Runs pactl; returns its standard output, or a null string when it failed.
    static QString pactl(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished(1000);
            return QString();
        }
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        return out.isNull() ? QStringLiteral("") : out;
    }

    static bool reachable() { return !pactl({QStringLiteral("info")}).isNull(); }

    ~PulseTestServer() { unloadAll(); }

    // Unloads every module this object loaded, newest first.
    void unloadAll()
    {
        for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
            pactl({QStringLiteral("unload-module"), QString::number(*it)});
        m_modules.clear();
    }

    // Loads a module; returns its index, or -1.
    int load(const QString& module, const QStringList& arguments)
    {
        const QString out = pactl(QStringList{QStringLiteral("load-module"), module} + arguments);
        bool ok = false;
        const int index = out.trimmed().toInt(&ok);
        if (!ok)
            return -1;
        m_modules.push_back(index);
        return index;
    }

    bool unload(int module)
    {
        std::erase(m_modules, module);
        return !pactl({QStringLiteral("unload-module"), QString::number(module)}).isNull();
    }

    // A null sink to play into (float32 mono at `rate`) and a source that records its monitor,
    // paced by the sink's clock: a microphone for tests. Returns the remap module's index.
    int loadPacedSource(const QString& sinkName, const QString& sourceName, int rate,
                        const QString& sourceProperties = {})
    {
        if (load(QStringLiteral("module-null-sink"),
                 {QStringLiteral("sink_name=") + sinkName, QStringLiteral("rate=%1").arg(rate),
                  QStringLiteral("format=float32le"), QStringLiteral("channels=1")}) < 0)
            return -1;
        QStringList arguments{QStringLiteral("master=") + sinkName + QStringLiteral(".monitor"),
                              QStringLiteral("source_name=") + sourceName};
        if (!sourceProperties.isEmpty())
            arguments.append(QStringLiteral("source_properties=\"%1\"").arg(sourceProperties));
        return load(QStringLiteral("module-remap-source"), arguments);
    }

    // Plays raw float32 mono samples into a sink (paced by the sink); the process runs until done.
    static QProcess* play(const QString& sinkName, int rate, const std::vector<float>& samples, QTemporaryDir& dir,
                          QObject* parent)
    {
        const QString path = dir.filePath(QStringLiteral("play-%1.raw").arg(qulonglong(samples.size())));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
        file.close();
        auto* process = new QProcess(parent);
        process->start(QStringLiteral("pacat"),
                       {QStringLiteral("--playback"), QStringLiteral("--device=") + sinkName,
                        QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(rate),
                        QStringLiteral("--channels=1"), QStringLiteral("--raw"), path});
        return process;
    }

    static QString defaultSink() { return pactl({QStringLiteral("get-default-sink")}).trimmed(); }

private:
    std::vector<int> m_modules;
};

} // namespace vantu::test

// Skips the test when no PulseAudio server answers (fails where the test services are required);
// fails when PULSE_SERVER names one that does not.
#define VANTU_REQUIRE_PULSEAUDIO()                                                                       \
    do {                                                                                                 \
        if (!::vantu::test::PulseTestServer::reachable()) {                                              \
            if (qEnvironmentVariableIsSet("PULSE_SERVER"))                                               \
                FAIL() << "PULSE_SERVER is set but no PulseAudio server answers there";                  \
            VANTU_SKIP_WITHOUT_SERVICE("No PulseAudio server (start scripts/test-services or set PULSE_SERVER)"); \
        }                                                                                                \
    } while (false)
