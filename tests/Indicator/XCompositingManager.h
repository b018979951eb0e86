#pragma once

// xcompmgr on the desktop tests' display, for the tests that look at the floating windows with and
// without a compositing manager.
#include <QProcess>
#include <QStandardPaths>

namespace vantu::test {

// Starts xcompmgr on start() and stops it on stop() or when it goes.
class XCompositingManager {
public:
    ~XCompositingManager() { stop(); }

    static bool isInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty(); }

    bool start()
    {
        m_process.setProgram(QStringLiteral("xcompmgr"));
        m_process.start();
        return m_process.waitForStarted();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

} // namespace vantu::test
