// Installed copies: where a copy finds itself and the path that starts the installed one, the
// install tree `cmake --install` writes, and the relaunched copy's wait for the one it replaces.
#include "Foundation/InstallLayout.h"
#include "Platform/ProcessExit.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

void makeExecutable(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
}

// Whether process `pid` holds a pidfd of process `target` (it waits for it to end).
bool holdsPidfdOf(qint64 pid, qint64 target)
{
    QDirIterator fds(QStringLiteral("/proc/%1/fdinfo").arg(pid), QDir::Files);
    while (fds.hasNext()) {
        QFile info(fds.next());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("Pid:") && line.mid(4).trimmed().toLongLong() == target)
                return true;
        }
    }
    return false;
}

TEST(InstalledCopy, ACopyFindsItsVersionAndStartsThroughCurrentOnlyWhenInstalled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString data = folder.filePath(QStringLiteral("data"));
    makeExecutable(data + QStringLiteral("/versions/1.0.0/bin/vantu"));
    makeExecutable(folder.filePath(QStringLiteral("build/app/vantu")));
    makeExecutable(data + QStringLiteral("/versions/1.0.0/lib/vantu"));
    ASSERT_EQ(::symlink("versions/1.0.0", qPrintable(data + QStringLiteral("/current"))), 0);
    // The same data folder reached through a link (a home folder on another mount, say).
    const QString linkedData = folder.filePath(QStringLiteral("linked"));
    ASSERT_EQ(::symlink(qPrintable(data), qPrintable(linkedData)), 0);

    struct Case {
        const char* name;
        QString dataDirectory;
        QString executable;
        std::optional<QString> runningVersion;
        QString stableExecutable;
    };
    const Case cases[] = {
        {"a copy under versions/", data, data + QStringLiteral("/versions/1.0.0/bin/vantu"), QStringLiteral("1.0.0"),
         data + QStringLiteral("/current/bin/vantu")},
        {"the same copy through a linked data folder", linkedData, data + QStringLiteral("/versions/1.0.0/bin/vantu"),
         QStringLiteral("1.0.0"), linkedData + QStringLiteral("/current/bin/vantu")},
        {"a build tree", data, folder.filePath(QStringLiteral("build/app/vantu")), std::nullopt,
         folder.filePath(QStringLiteral("build/app/vantu"))},
        {"another file inside a copy", data, data + QStringLiteral("/versions/1.0.0/lib/vantu"), std::nullopt,
         data + QStringLiteral("/versions/1.0.0/lib/vantu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallLayout layout(c.dataDirectory, c.executable);
        EXPECT_EQ(layout.runningVersion(), c.runningVersion);
        EXPECT_EQ(layout.stableExecutable(), c.stableExecutable);
        EXPECT_EQ(layout.currentVersion(), QStringLiteral("1.0.0"));
    }
    // This test's own executable is no installed copy.
    EXPECT_EQ(InstallLayout::stableExecutablePath(), QCoreApplication::applicationFilePath());
}

TEST(InstalledCopy, TheInstallTreeHoldsAWorkingExecutable)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VANTU_BUILD_DIR_PATH),
                                            QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(waitUntil([&] { return install.state() == QProcess::NotRunning; }, 120s));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    const QString executable = prefix.filePath(QStringLiteral("bin/vantu"));
    ASSERT_TRUE(QFileInfo(executable).isExecutable());
    QProcess vantu;
    vantu.start(executable, {QStringLiteral("--version")});
    ASSERT_TRUE(waitUntil([&] { return vantu.state() == QProcess::NotRunning; }, 60s));
    EXPECT_EQ(vantu.exitCode(), 0);
    EXPECT_EQ(vantu.readAllStandardOutput(), QByteArray("Vantu ") + VANTU_VERSION + "\n");
}

TEST(InstalledCopy, WaitingForAProcessEndsWhenItEnds)
{
    QProcess other;
    other.start(QStringLiteral("cat"), QStringList());
    ASSERT_TRUE(other.waitForStarted());
    const qint64 pid = other.processId();

    EXPECT_FALSE(ProcessExit::waitFor(pid, 0ms)) << "a running process has not ended";
    EXPECT_FALSE(ProcessExit::waitFor(0, 0ms)) << "no usable process id";

    std::atomic<bool> returned{false};
    std::atomic<bool> ended{false};
    std::atomic<qint64> waiter{0};
    std::thread thread([&] {
        waiter = currentThreadID();
        ended = ProcessExit::waitFor(pid, 600s);
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return waiter != 0 && isThreadBlocked(waiter); }));
    EXPECT_FALSE(returned);
    other.kill();
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    thread.join();
    EXPECT_TRUE(ended);
    other.waitForFinished();
    EXPECT_TRUE(ProcessExit::waitFor(pid, 0ms)) << "a process that is gone has ended";
}

TEST(InstalledCopy, ARelaunchedCopyWaitsForThePreviousOneBeforeStarting)
{
    QProcess previous;
    previous.start(QStringLiteral("cat"), QStringList());
    ASSERT_TRUE(previous.waitForStarted());

    // Without a display the start ends right after the wait, with its one line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess vantu;
    vantu.setProcessEnvironment(environment);
    vantu.start(QStringLiteral(VANTU_EXECUTABLE),
                {QStringLiteral("--after-update"), QString::number(previous.processId())});
    ASSERT_TRUE(vantu.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return holdsPidfdOf(vantu.processId(), previous.processId()); }))
        << "the new copy waits for the previous one";
    EXPECT_EQ(vantu.state(), QProcess::Running);

    previous.kill();
    ASSERT_TRUE(waitUntil([&] { return vantu.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(vantu.exitCode(), 1);
    EXPECT_EQ(vantu.readAllStandardError(), "Vantu needs an X11 session: DISPLAY is not set.\n");
    previous.waitForFinished();
}

} // namespace
