// Debian's own browsers (Firefox ESR and Chromium) on the test desktop: with the desktop's
// assistive technologies turned on the way the permission row does it, the address lookup reads
// the address of a page served here, and the mode bound to that site is the one resolved while the
// browser is in front; with them off, the lookup answers nothing and the permission is missing.
// Each browser gets a fresh profile folder. The lookup's time per call is printed (p50/p99), never
// a pass condition.
#include "AssistiveTechnologySwitch.h"
#include "DesktopTestSupport.h"
#include "Dictation/ActiveApp.h"
#include "Dictation/BrowserURLDetector.h"
#include "Dictation/ModeResolver.h"
#include "Models/DictationMode.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"
#include "Platform/DesktopQueue.h"
#include "Platform/PermissionProbe.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QByteArray pagePath = "/vantu-url-test";

// One page on a loopback port, served from a thread of its own (the test's thread blocks in
// lookups). Any other path is not found.
class LoopbackPage {
public:
    LoopbackPage()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_socket, 16) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPage()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    bool isListening() const { return m_port != 0; }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(pagePath));
    }
    int pagesServed() const { return m_served; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd listening{m_socket, POLLIN, 0};
            if (::poll(&listening, 1, 100) <= 0)
                continue;
            const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            answer(client);
            ::close(client);
        }
    }

    void answer(int client)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 5000) <= 0)
                return;
            const ssize_t got = ::read(client, buffer, sizeof(buffer));
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
        const QByteArray path = request.split(' ').value(1);
        QByteArray body, status;
        if (request.startsWith("GET ") && path == pagePath) {
            status = "200 OK";
            body = "<!DOCTYPE html><html><head><title>Vantu URL test</title></head>"
                   "<body><p>Vantu URL test</p></body></html>";
            ++m_served;
        } else {
            status = "404 Not Found";
        }
        const QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        qsizetype sent = 0;
        while (sent < reply.size()) {
            const ssize_t wrote = ::write(client, reply.constData() + sent, size_t(reply.size() - sent));
            if (wrote <= 0)
                return;
            sent += wrote;
        }
    }

    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::thread m_thread;
};

// A browser in a process of its own, on a fresh profile, showing one address.
class Browser {
public:
    enum class Kind { firefox, chromium };

    Browser(Kind kind, const QString& address) : m_kind(kind)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Desktop applications find the accessibility bus through the session bus.
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        environment.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
        environment.insert(QStringLiteral("HOME"), m_profile.path());
        environment.insert(QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments;
        if (kind == Kind::firefox) {
            // No first-run pages, no default-browser question: the page is the only tab.
            QFile prefs(m_profile.filePath(QStringLiteral("user.js")));
            if (prefs.open(QIODevice::WriteOnly)) {
                prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                            "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                            "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
                            "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
                            "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
                            "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                            "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                            "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                            "user_pref(\"app.update.enabled\", false);\n");
            }
            arguments << QStringLiteral("--no-remote") << QStringLiteral("--new-instance") << QStringLiteral("--profile")
                      << m_profile.path() << address;
            m_process.start(QStringLiteral("firefox-esr"), arguments);
        } else {
            // As root Chromium needs --no-sandbox; the network flags keep it from asking hosts this
            // machine cannot reach. --force-renderer-accessibility: Chromium exposes its tree only
            // with it (or its own detection of an assistive technology).
            arguments << QStringLiteral("--no-sandbox") << QStringLiteral("--disable-gpu") << QStringLiteral("--disable-quic")
                      << QStringLiteral("--no-first-run") << QStringLiteral("--no-default-browser-check")
                      << QStringLiteral("--disable-background-networking") << QStringLiteral("--disable-component-update")
                      << QStringLiteral("--disable-sync") << QStringLiteral("--password-store=basic")
                      << QStringLiteral("--force-renderer-accessibility")
                      << QStringLiteral("--user-data-dir=%1").arg(m_profile.path()) << address;
            m_process.start(QStringLiteral("chromium"), arguments);
        }
    }
    ~Browser() { terminateProcess(m_process); }

    // The identifier the frontmost-application lookup gives Debian's package of this browser.
    QString bundleID() const { return m_kind == Kind::firefox ? QStringLiteral("firefox-esr") : QStringLiteral("chromium"); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processID() const { return m_process.processId(); }

private:
    Kind m_kind;
    QTemporaryDir m_profile;
    QProcess m_process;
};

QString programFor(Browser::Kind kind)
{
    return kind == Browser::Kind::firefox ? QStringLiteral("firefox-esr") : QStringLiteral("chromium");
}

// The lookup on the desktop queue, where the orchestrator asks it; with its own time.
std::pair<std::optional<QString>, qint64> timedLookup(const QString& bundleID)
{
    QFuture<std::pair<std::optional<QString>, qint64>> answer = DesktopQueue::shared().run([bundleID] {
        QElapsedTimer timer;
        timer.start();
        std::optional<QString> url = BrowserURLDetector::activeTabURL(bundleID);
        return std::make_pair(url, timer.nsecsElapsed());
    });
    return answer.result();
}

bool isFrontmost(const Browser& browser)
{
    const auto front = QCoro::waitFor(ActiveApp::detectFrontmost());
    return front && front->bundleID == browser.bundleID();
}

// "p50 12.3 ms, p99 45.6 ms, max 50.1 ms over 50 calls" of times in nanoseconds.
QString percentiles(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](qsizetype percent) {
        const qsizetype index = std::min<qsizetype>(times.size() - 1, times.size() * percent / 100);
        return double(times.at(index)) / 1e6;
    };
    return QStringLiteral("p50 %1 ms, p99 %2 ms, max %3 ms over %4 calls")
        .arg(at(50), 0, 'f', 1)
        .arg(at(99), 0, 'f', 1)
        .arg(double(times.last()) / 1e6, 0, 'f', 1)
        .arg(times.size());
}

class RealBrowserTest : public testing::TestWithParam<Browser::Kind> {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        if (!hasEnvironment("AT_SPI_BUS_ADDRESS") || !hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("this test needs the session bus and the AT-SPI bus of scripts/test-services");
        if (QStandardPaths::findExecutable(programFor(GetParam())).isEmpty())
            VANTU_SKIP_WITHOUT_SERVICE(programFor(GetParam()).toStdString() + " is not installed (scripts/packages.txt)");
        ASSERT_TRUE(m_page.isListening());
        ASSERT_TRUE(m_storeFolder.isValid());
        m_store = std::make_unique<ModelContainer>(vantuSchema(), m_storeFolder.filePath(QStringLiteral("store.sqlite")));
    }

    // Modes in the order the resolver weighs them: another site, this one, the default.
    void addModes()
    {
        ModelContext& context = m_store->mainContext();
        const struct {
            const char* name;
            const char* pattern;
            bool isDefault;
        } modes[] = {{"Elsewhere", "example.com", false}, {"Local page", "127.0.0.1", false}, {"Everyday", nullptr, true}};
        qint64 order = 0;
        for (const auto& spec : modes) {
            auto mode = std::make_shared<DictationMode>(QString::fromUtf8(spec.name), QString(), std::nullopt,
                                                        std::nullopt, spec.isDefault, order++, std::nullopt, true);
            context.insert(mode);
            if (spec.pattern) {
                auto binding = std::make_shared<URLBinding>(QString::fromUtf8(spec.pattern));
                context.insert(binding);
                binding->setMode(mode);
            }
        }
        context.save();
    }

    LoopbackPage m_page;
    QTemporaryDir m_storeFolder;
    std::unique_ptr<ModelContainer> m_store;
};

TEST_P(RealBrowserTest, withAssistiveTechnologiesOnTheAddressAndTheSitesModeAreFound)
{
    AssistiveTechnologyOn assistiveTechnology;
    ASSERT_TRUE(assistiveTechnology.probe().isAssistiveTechnologyEnabled());
    addModes();
    Browser browser(GetParam(), m_page.address());

    // A browser's start takes seconds on a loaded machine: a generous guard, checked often.
    const std::chrono::milliseconds guard = 120s;
    ASSERT_TRUE(waitUntil([&] { return !browser.isRunning() || isFrontmost(browser); }, guard) && browser.isRunning())
        << "the browser's window never came to the front";
    std::optional<QString> found;
    EXPECT_TRUE(waitUntil([&] {
        found = timedLookup(browser.bundleID()).first;
        return found == m_page.address();
    }, guard)) << "last address read: " << found.value_or(QStringLiteral("<none>")).toStdString();
    // The document can carry its address while the page still loads: the page is served by then.
    EXPECT_TRUE(waitUntil([&] { return m_page.pagesServed() >= 1; }, guard));

    // Fifty lookups in a row: each the exact address, or nothing where a call ran out of its time on
    // a loaded machine (the lookup's bound, which the dictation goes on without); never another text.
    // Their times and the misses go to the log.
    QList<qint64> times;
    int misses = 0;
    for (int call = 0; call < 50; ++call) {
        const auto [url, elapsed] = timedLookup(browser.bundleID());
        if (url)
            EXPECT_EQ(*url, m_page.address()) << "call " << call;
        else
            ++misses;
        times << elapsed;
    }
    const QString measured = percentiles(times) + QStringLiteral(", %1 without an answer").arg(misses);
    std::cout << "[ timing   ] " << browser.bundleID().toStdString() << " address lookup: " << measured.toStdString()
              << std::endl;
    RecordProperty("addressLookup", measured.toStdString());
    EXPECT_LT(misses, 50);

    // What the orchestrator learns at a dictation's start, asked on the desktop queue as it asks:
    // the application in front with its address (asked again until a call answers), then the mode.
    std::optional<ActiveApp> app;
    EXPECT_TRUE(waitUntil([&] {
        app = DesktopQueue::shared().run([] { return ActiveApp::current(); }).result();
        return app && app->browserURL.has_value();
    }, guard));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleID, browser.bundleID());
    EXPECT_TRUE(BrowserURLDetector::isBrowser(app->bundleID));
    EXPECT_EQ(app->browserURL, m_page.address());
    const auto resolved = ModeResolver::resolve(app->bundleID, app->browserURL, m_store->mainContext());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->mode->name(), QStringLiteral("Local page"));
    EXPECT_EQ(resolved->matchReason, ModeResolver::MatchReason::urlBinding(QStringLiteral("127.0.0.1")));
}

INSTANTIATE_TEST_SUITE_P(DebianBrowsers, RealBrowserTest,
                         testing::Values(Browser::Kind::firefox, Browser::Kind::chromium),
                         [](const testing::TestParamInfo<Browser::Kind>& browser) {
                             return browser.param == Browser::Kind::firefox ? std::string("FirefoxESR") : std::string("Chromium");
                         });

// With the desktop's switch off (its default), Firefox keeps its tree to itself: the permission is
// missing, the lookup answers nothing, and only the default mode applies.
TEST(RealBrowserWithoutAssistiveTechnologyTest, thePermissionIsMissingAndTheLookupAnswersNothing)
{
    VANTU_REQUIRE_DESKTOP();
    if (!hasEnvironment("AT_SPI_BUS_ADDRESS") || !hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
        VANTU_SKIP_WITHOUT_SERVICE("this test needs the session bus and the AT-SPI bus of scripts/test-services");
    if (QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty())
        VANTU_SKIP_WITHOUT_SERVICE("firefox-esr is not installed (scripts/packages.txt)");
    setAssistiveTechnologySwitch(false);
    const auto probe = PermissionProbe::createSystemProbe([] { return true; });
    EXPECT_FALSE(probe->isAssistiveTechnologyEnabled());

    LoopbackPage page;
    ASSERT_TRUE(page.isListening());
    Browser browser(Browser::Kind::firefox, page.address());
    ASSERT_TRUE(waitUntil([&] { return !browser.isRunning() || (isFrontmost(browser) && page.pagesServed() > 0); }, 120s)
                && browser.isRunning());

    QList<qint64> times;
    for (int call = 0; call < 10; ++call) {
        const auto [url, elapsed] = timedLookup(browser.bundleID());
        EXPECT_EQ(url, std::nullopt) << "call " << call;
        times << elapsed;
    }
    const QString measured = percentiles(times);
    std::cout << "[ timing   ] firefox-esr address lookup, assistive technologies off: " << measured.toStdString()
              << std::endl;
    RecordProperty("addressLookupOff", measured.toStdString());
    // Asking never turned the switch on.
    EXPECT_FALSE(probe->isAssistiveTechnologyEnabled());
}

} // namespace
