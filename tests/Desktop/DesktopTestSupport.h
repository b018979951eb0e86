#pragma once

// Support for the tests that run on a real X11 desktop (Xvfb + openbox, XTest, the AT-SPI bus):
// the test process itself uses the xcb platform when a display exists, so that it can show windows
// of its own, and DesktopTestApp drives the small test application in apps/.
#include "Platform/Workspace.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

namespace vantu::test {

// Runs before main(): with a display, the test process's own windows are real X11 windows.
inline const bool desktopPlatformChosen = [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

#define VANTU_REQUIRE_DESKTOP()                                                                         \
    do {                                                                                                \
        if (!vantu::test::hasEnvironment("DISPLAY"))                                                    \
            VANTU_SKIP_WITHOUT_SERVICE("DISPLAY is not set: this test needs the X11 desktop of scripts/test-services"); \
    } while (false)

// Writes a desktop entry into $XDG_DATA_HOME/applications and returns its path.
inline QString writeDesktopEntry(const QString& id, const QString& name, const QString& wmClass = {})
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/applications");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + id + QStringLiteral(".desktop");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name);
    if (!wmClass.isEmpty())
        text += QStringLiteral("StartupWMClass=%1\n").arg(wmClass);
    file.write(text.toUtf8());
    return path;
}

// Ends a process the test started: asked to terminate, killed when it does not within a while.
inline void terminateProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The test application in a process of its own, spoken to line by line.
class DesktopTestApp {
public:
    // `program`: another test application that speaks the same line protocol.
    explicit DesktopTestApp(QStringList arguments = {}, const QString& desktopFile = {}, bool accessible = false,
                            const QString& program = QStringLiteral(VANTU_DESKTOP_TEST_APP))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
        if (!desktopFile.isEmpty())
            environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), desktopFile);
        if (accessible)
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Qt 6.4 does not register with a bus named by AT_SPI_BUS_ADDRESS; desktop applications find
        // the accessibility bus through the session bus, and so does this one.
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(program, arguments);
        m_readyLine = awaitLine(QStringLiteral("ready"));
        m_window = m_readyLine.section(u' ', 1, 1).toUInt();
    }
    ~DesktopTestApp()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processID() const { return m_process.processId(); }
    quint32 window() const { return m_window; }
    // What the application said when it was ready ("" when it never was).
    QString readyLine() const { return m_readyLine; }
    QProcess& process() { return m_process; }

    // Sends a command and returns its answer without the command's name ("" when none came).
    QString command(const QString& line)
    {
        m_process.write((line + u'\n').toUtf8());
        const QString answer = awaitLine(line.section(u' ', 0, 0));
        return answer.section(u' ', 1);
    }

    // Waits until this application's window is the active one.
    bool waitUntilActive()
    {
        return waitUntil([&] {
            const auto front = Workspace::shared().frontmostApplication();
            return front && front->processID == processID();
        });
    }

private:
    QString awaitLine(const QString& name)
    {
        QString found;
        waitUntil([&] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == name || line.startsWith(name + u' ')) {
                    found = line;
                    return true;
                }
            }
            return m_process.state() == QProcess::NotRunning;
        });
        return found;
    }

    QProcess m_process;
    QString m_readyLine;
    quint32 m_window = 0;
};

} // namespace vantu::test
