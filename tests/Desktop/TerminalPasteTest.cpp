// Real terminals on the test desktop with the desktop's assistive technologies on: once the
// accessibility bus answers, the focus check sees the terminal's own element instead of nothing,
// and that must not turn a dictation into a terminal into a copy prompt. GNOME Terminal runs here
// without a GNOME session: its server is started by hand under an application id of the test's own
// (the private session bus starts nothing by itself).
#include "AssistiveTechnologySwitch.h"
#include "DesktopTestSupport.h"
#include "Dictation/ActiveApp.h"
#include "Dictation/ClipboardInserter.h"
#include "Dictation/TextInsertionManager.h"
#include "Platform/DesktopQueue.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <qcorotask.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

FocusCheckResult focusCheck()
{
    QFuture<FocusCheckResult> answer = DesktopQueue::shared().run([] { return TextInsertionManager::focusedElementIsTextInput(); });
    return answer.result();
}

std::optional<QString> frontmostBundleID()
{
    const auto front = QCoro::waitFor(ActiveApp::detectFrontmost());
    return front ? std::optional<QString>(front->bundleID) : std::nullopt;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A shell command for the terminal: raw input (each pasted byte arrives at once, no echo) copied
// into `path` until `count` bytes came.
QStringList rawCopyInto(const QString& path, qsizetype count)
{
    return {QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("stty raw -echo; head -c %1 > '%2'; sleep 600").arg(count).arg(path)};
}

QProcessEnvironment desktopEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Desktop applications find the accessibility bus through the session bus.
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
    return environment;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Stops a process at the end of a scope, also when an assertion leaves it early.
struct StopAtEnd {
    QProcess& process;
    ~StopAtEnd() { stop(process); }
};

class TerminalPasteTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        if (!hasEnvironment("AT_SPI_BUS_ADDRESS") || !hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("this test needs the session bus and the AT-SPI bus of scripts/test-services");
        ASSERT_TRUE(m_folder.isValid());
    }

    ScopedTestClock m_clock;
    QTemporaryDir m_folder;
};

TEST_F(TerminalPasteTest, gnomeTerminalTakesTheDictationWithAssistiveTechnologiesOn)
{
    const QString server = QStringLiteral("/usr/libexec/gnome-terminal-server");
    if (!QFileInfo(server).isExecutable() || QStandardPaths::findExecutable(QStringLiteral("gnome-terminal")).isEmpty())
        VANTU_SKIP_WITHOUT_SERVICE("gnome-terminal is not installed (scripts/packages.txt)");
    AssistiveTechnologyOn assistiveTechnology;
    ASSERT_TRUE(assistiveTechnology.probe().isAssistiveTechnologyEnabled());

    const QString appID = QStringLiteral("org.vantu.TerminalPasteTest%1").arg(QCoreApplication::applicationPid());
    QProcess terminalServer;
    terminalServer.setProcessEnvironment(desktopEnvironment());
    terminalServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminalServer.start(server, {QStringLiteral("--app-id"), appID});
    const StopAtEnd stopServer{terminalServer};
    const QString dictated = QStringLiteral("git status 繁體");
    const QString output = m_folder.filePath(QStringLiteral("typed"));
    // The client asks the server for a window; it fails until the server owns its name.
    ASSERT_TRUE(waitUntil([&] {
        QProcess client;
        client.setProcessEnvironment(desktopEnvironment());
        client.start(QStringLiteral("gnome-terminal"),
                     QStringList{QStringLiteral("--app-id"), appID, QStringLiteral("--")}
                         + rawCopyInto(output, dictated.toUtf8().size()));
        return client.waitForFinished(20000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    }, 60s)) << "no GNOME Terminal window";

    // The installed desktop file names it by its window class.
    ASSERT_TRUE(waitUntil([] { return frontmostBundleID() == QStringLiteral("org.gnome.Terminal"); }, 60s));
    // The terminal's own element ("terminal"), not a copy prompt's "not a text input".
    EXPECT_TRUE(waitUntil([] { return focusCheck() == FocusCheckResult::textInput(); }, 60s))
        << "focus check: " << focusCheck().role.toStdString();

    ClipboardInserter::insert(dictated, QStringLiteral("org.gnome.Terminal"));
    EXPECT_TRUE(waitUntil([&] { return readFile(output) == dictated; }, 30s)) << readFile(output).toStdString();
    m_clock->advance(ClipboardInserter::restoreDelay);
}

// xterm exposes no accessibility tree at all: with the switch on, the focus check still reports
// nothing focused, which the dictation treats as a text input.
TEST_F(TerminalPasteTest, xtermIsNeverTakenForSomethingThatIsNotATextInput)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        VANTU_SKIP_WITHOUT_SERVICE("xterm is not installed (scripts/packages.txt)");
    AssistiveTechnologyOn assistiveTechnology;
    QProcess xterm;
    xterm.setProcessEnvironment(desktopEnvironment());
    xterm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xterm.start(QStringLiteral("xterm"), QStringList{QStringLiteral("-e")}
                                             + rawCopyInto(m_folder.filePath(QStringLiteral("typed")), 4));
    const StopAtEnd stopXterm{xterm};
    ASSERT_TRUE(waitUntil([] { return frontmostBundleID() == QStringLiteral("debian-xterm"); }, 60s))
        << frontmostBundleID().value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(focusCheck(), FocusCheckResult::noFocusedElement());
}

} // namespace
