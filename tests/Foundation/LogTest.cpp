#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

VANTU_LOGGING_CATEGORY(lcLogTest, "LogTest")

// Runs only as a child of the test below, which reads what it printed.
TEST(LogChild, DISABLED_PrintsAPrivateValue)
{
    if (qEnvironmentVariableIsEmpty("VANTU_TEST_LOG_CHILD"))
        GTEST_SKIP() << "only run as a child process";
    qCInfo(lcLogTest) << "transcript:" << vantu::Private(QStringLiteral("hello secret"));
    qCInfo(lcLogTest).noquote() << QStringLiteral("email: %1").arg(vantu::redacted(QStringLiteral("a@b.c")));
}

namespace {

QString runChild(bool showPrivate)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTU_TEST_LOG_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ai.vantu.app.*=true"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    if (showPrivate)
        env.insert(QStringLiteral("VANTU_LOG_PRIVATE"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("VANTU_LOG_PRIVATE"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LogChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
    child.waitForFinished(60000);
    return QString::fromUtf8(child.readAllStandardError());
}

} // namespace

TEST(Log, PrivateValuesAreHiddenUnlessEnabled)
{
    const QString hidden = runChild(false);
    EXPECT_TRUE(hidden.contains(QStringLiteral("ai.vantu.app.LogTest: transcript: <private>"))) << hidden.toStdString();
    EXPECT_TRUE(hidden.contains(QStringLiteral("email: <private>")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("hello secret")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("a@b.c")));

    const QString shown = runChild(true);
    EXPECT_TRUE(shown.contains(QStringLiteral("transcript: \"hello secret\""))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("email: a@b.c")));
}

TEST(Log, SubsystemIsTheBundleIdentifier)
{
    EXPECT_TRUE(vantu::logSubsystem().startsWith(QStringLiteral("ai.vantu.app")));
}
