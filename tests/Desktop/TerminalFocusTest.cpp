// Terminals on the test desktop with the desktop's assistive technologies on. Once the accessibility
// bus answers, the focus check sees a terminal's own element instead of nothing: GNOME Terminal's
// element has the role "terminal" and is not editable, and it must still count as a text input, or
// every dictation into a terminal would end as a copy prompt instead of a paste. xterm puts nothing
// on the bus: nothing focused, which the dictation pastes into as before. Both windows are named by
// identifiers that the code template binds.
//
// GNOME Terminal runs here without a GNOME session: its server is started by hand under an
// application id of the test's own (the private session bus starts nothing by itself), and the
// client asks it for a window.
#include "AssistiveTechnologySwitch.h"
#include "DesktopTestSupport.h"
#include "Dictation/TextInsertionManager.h"
#include "Features/Modes/ModePreset.h"
#include "Platform/Accessibility.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString terminalServer = QStringLiteral("/usr/libexec/gnome-terminal-server");

QProcessEnvironment terminalEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Desktop applications find the accessibility bus through the session bus.
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
    // Profiles in memory: no dconf service on the private bus, and nothing left behind.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    return environment;
}

// A terminal window in front, running `cat` (which waits for input) until the test ends.
class Terminal {
public:
    enum class Kind { gnomeTerminal, xterm };

    explicit Terminal(Kind kind)
    {
        m_process.setProcessEnvironment(terminalEnvironment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        if (kind == Kind::xterm) {
            m_process.start(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("cat")});
            m_opened = m_process.waitForStarted(120000);
            return;
        }
        const QString appID = QStringLiteral("org.vantu.TerminalFocusTest%1").arg(QCoreApplication::applicationPid());
        m_process.start(terminalServer, {QStringLiteral("--app-id"), appID});
        // The client asks the server for a window once the server owns its name on the session bus.
        // Asked earlier, the client reports the failure ("not provided by any .service files": the
        // private bus starts nothing) and still ends with status 0, and no window ever comes.
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus || !waitUntil([&] { return m_process.state() == QProcess::NotRunning || bus->isServiceRegistered(appID); }, 120s)
            || m_process.state() == QProcess::NotRunning)
            return;
        QProcess client;
        client.setProcessEnvironment(terminalEnvironment());
        client.setStandardOutputFile(QProcess::nullDevice());
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("gnome-terminal"), {QStringLiteral("--app-id"), appID, QStringLiteral("--"), QStringLiteral("cat")});
        m_opened = client.waitForFinished(120000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    }
    ~Terminal() { terminateProcess(m_process); }

    // False when the terminal ended, or GNOME Terminal's server never opened a window.
    bool opened() const { return m_opened && m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
    bool m_opened = false;
};

struct TerminalCase {
    const char* name;
    Terminal::Kind kind;
    const char* program;   // must be installed for the case to run
    const char* bundleID;  // what the frontmost-application lookup names its window
    // The focused element's role on the accessibility bus; null: the terminal puts no tree there.
    const char* roleName;
    FocusCheckResult expected;
};

void PrintTo(const TerminalCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalFocusTest : public testing::TestWithParam<TerminalCase> {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        if (!hasEnvironment("AT_SPI_BUS_ADDRESS") || !hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("this test needs the session bus and the AT-SPI bus of scripts/test-services");
        const TerminalCase& c = GetParam();
        if (QStandardPaths::findExecutable(QString::fromLatin1(c.program)).isEmpty()
            || (c.kind == Terminal::Kind::gnomeTerminal && !QFileInfo(terminalServer).isExecutable()))
            VANTU_SKIP_WITHOUT_SERVICE(std::string(c.program) + " is not installed (scripts/packages.txt)");
    }
};

TEST_P(TerminalFocusTest, aTerminalInFrontIsPastedIntoWithAssistiveTechnologiesOn)
{
    const TerminalCase& c = GetParam();
    // On before the terminal starts: applications read the switch when they start.
    AssistiveTechnologyOn assistiveTechnology;
    ASSERT_TRUE(assistiveTechnology.probe().isAssistiveTechnologyEnabled());
    Terminal terminal(c.kind);
    ASSERT_TRUE(terminal.opened()) << "no " << c.name << " window";

    // A terminal's start takes seconds on a loaded machine: a generous guard, checked often.
    std::optional<RunningApplication> front;
    ASSERT_TRUE(waitUntil([&] {
        front = Workspace::shared().frontmostApplication();
        return front && front->bundleID == QLatin1String(c.bundleID);
    }, 120s)) << "in front: " << (front ? front->bundleID.toStdString() : std::string("nothing"));
    QStringList bound;
    for (const ModePreset::DefaultApp& app : ModePreset(ModePreset::codeReview).defaultApps())
        bound << app.bundleID;
    EXPECT_TRUE(bound.contains(front->bundleID));

    if (c.roleName) {
        // The terminal's tree is on the bus once it has started: its focused element is its own.
        std::optional<QString> role;
        EXPECT_TRUE(waitUntil([&] {
            const auto element = Accessibility::shared().focusedElement(front->processID);
            role = element ? element->roleName() : std::nullopt;
            return role == QLatin1String(c.roleName);
        }, 120s)) << "focused element's role: " << role.value_or(QStringLiteral("<none>")).toStdString();
    } else {
        EXPECT_EQ(Accessibility::shared().focusedElement(front->processID), nullptr);
    }
    // What the dictation asks before it pastes.
    EXPECT_EQ(TextInsertionManager::focusedElementIsTextInput(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DebianTerminals, TerminalFocusTest,
    testing::Values(TerminalCase{"GnomeTerminal", Terminal::Kind::gnomeTerminal, "gnome-terminal", "org.gnome.Terminal",
                                 "terminal", FocusCheckResult::textInput()},
                    TerminalCase{"XTerm", Terminal::Kind::xterm, "xterm", "debian-xterm", nullptr,
                                 FocusCheckResult::noFocusedElement()}),
    [](const testing::TestParamInfo<TerminalCase>& terminal) { return std::string(terminal.param.name); });

} // namespace
