// The executable's own answers on the command line, before any window: the usage, and the one
// line a session without a display gets instead of Qt's platform-plugin abort.
#include "Support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(EntryCommandLine, UsageAndASessionWithoutADisplay)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool withDisplay;
        int exitCode;
        QByteArray output;      // the start of stdout
        QByteArray errorOutput; // all of stderr
    };
    const Case cases[] = {
        {"--help", {QStringLiteral("--help")}, false, 0, "Usage: vantu [--help | --version | ADDRESS]\n", ""},
        {"no display", {}, false, 1, "", "Vantu needs an X11 session: DISPLAY is not set.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess vantu;
        vantu.setProcessEnvironment(environment);
        vantu.start(QStringLiteral(VANTU_EXECUTABLE), c.arguments);
        ASSERT_TRUE(vantu::test::waitUntil([&] { return vantu.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
        EXPECT_EQ(vantu.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vantu.exitCode(), c.exitCode);
        const QByteArray output = vantu.readAllStandardOutput();
        EXPECT_TRUE(output.startsWith(c.output)) << output.constData();
        if (c.exitCode == 0) {
            EXPECT_TRUE(output.contains("ADDRESS")) << "the usage says what an address does";
        }
        EXPECT_EQ(vantu.readAllStandardError(), c.errorOutput);
    }
}
