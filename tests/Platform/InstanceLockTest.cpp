// The lock that makes one process the running Vantu: one holder at a time, released with its
// holder, never inherited by a program Vantu starts, and in a private folder even without a
// session runtime folder.
#include "Platform/InstanceLock.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>

using vantu::InstanceLock;
using namespace std::chrono_literals;

TEST(InstanceLock, OneHolderAtATimeAndAWaiterTakesItWhenTheHolderLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance.lock"));
    InstanceLock first(path);
    InstanceLock second(path);
    ASSERT_EQ(first.tryLock(), InstanceLock::Result::acquired);
    EXPECT_TRUE(first.isLocked());
    EXPECT_EQ(second.tryLock(), InstanceLock::Result::held);
    EXPECT_EQ(second.lockWithin(0ms), InstanceLock::Result::held);
    EXPECT_FALSE(second.isLocked());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A program started while it is held (the browser, the next copy after an update) does not
    // keep it once the holder lets go.
    QProcess child;
    child.start(QStringLiteral("cat"), QStringList{});
    ASSERT_TRUE(child.waitForStarted());

    auto waiter = std::async(std::launch::async, [&second] { return second.lockWithin(60s); });
    first.unlock();
    EXPECT_EQ(waiter.get(), InstanceLock::Result::acquired);
    EXPECT_TRUE(second.isLocked());
    EXPECT_EQ(first.tryLock(), InstanceLock::Result::held);
    child.closeWriteChannel();
    EXPECT_TRUE(child.waitForFinished(30000));

    // A lock that cannot be made says why.
    InstanceLock nowhere(dir.filePath(QStringLiteral("missing/instance.lock")));
    EXPECT_EQ(nowhere.tryLock(), InstanceLock::Result::failed);
    EXPECT_TRUE(nowhere.errorString().contains(QStringLiteral("missing/instance.lock"))) << nowhere.errorString().toStdString();
}

TEST(InstanceLock, WithoutARuntimeFolderItLivesInAPrivateFolderOfTheStateDirectory)
{
    QTemporaryDir state;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        if (savedState.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", savedState);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));

    const QString folder = state.path() + QStringLiteral("/ai.vantu.app/runtime");
    EXPECT_EQ(vantu::UrlSchemeHandoff::runtimeFolder(), folder);
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(InstanceLock::defaultPath(), folder + QStringLiteral("/instance.lock"));
    EXPECT_EQ(vantu::UrlSchemeHandoff::socketPath(), folder + QStringLiteral("/handoff"));

    InstanceLock lock;
    EXPECT_EQ(lock.tryLock(), InstanceLock::Result::acquired);
    // The hand-off works there too.
    vantu::UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    EXPECT_TRUE(handoff.listen());
}
