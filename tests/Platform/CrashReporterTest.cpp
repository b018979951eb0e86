#include "Foundation/VantuError.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Linux/LinuxCrashReporter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace vantu;

namespace {

QStringList reportFiles(const QString& directory, const QString& pattern)
{
    return QDir(directory).entryList({pattern}, QDir::Files, QDir::Name);
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(path) << ": " << qPrintable(error.errorString());
    return document.object();
}

CrashReporter::Options optionsWithRelease(std::optional<QString> release = QStringLiteral("ai.vantu.app@1.2.3"))
{
    CrashReporter::Options options;
    options.releaseName = std::move(release);
    return options;
}

// The report folder of a crash test. A death test's child runs the test body again in a new
// process: it finds the parent's folder in the environment.
class CrashFolder {
public:
    CrashFolder()
    {
        const QByteArray inherited = qgetenv(variable);
        if (!inherited.isEmpty()) {
            m_path = QString::fromLocal8Bit(inherited);
            return;
        }
        m_path = m_temporary.path();
        qputenv(variable, QFile::encodeName(m_path));
        m_owner = true;
    }
    ~CrashFolder()
    {
        if (m_owner)
            qunsetenv(variable);
    }
    const QString& path() const { return m_path; }

private:
    static constexpr const char* variable = "VANTU_CRASH_TEST_FOLDER";
    QTemporaryDir m_temporary;
    QString m_path;
    bool m_owner = false;
};

enum class CrashKind { raisedSegfault, invalidWrite, abort };

struct CrashCase {
    const char* name;
    CrashKind kind;
    int expectedSignal;
    int breadcrumbCount;
};

void crashWithBreadcrumbs(const QString& folder, const CrashCase& crash)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    auto* reporter = new LinuxCrashReporter(folder);
    reporter->start(optionsWithRelease());
    reporter->setUser(CrashReporter::User{QStringLiteral("ada@example.com"), QStringLiteral("Ada \"A\" L.")});
    for (int i = 0; i < crash.breadcrumbCount; ++i) {
        reporter->addBreadcrumb(CrashReporter::Level::info, QStringLiteral("audio.hub"),
                                QStringLiteral("Started %1").arg(i),
                                {{QStringLiteral("deviceID"), 73u}, {QStringLiteral("attempt"), i}});
    }

    // Another thread keeps the allocator busy while this one dies: the report must not need it.
    std::atomic<bool> allocating{false};
    std::thread([&allocating] {
        std::vector<void*> blocks(64, nullptr);
        for (unsigned i = 0;; ++i) {
            void*& block = blocks[i % blocks.size()];
            std::free(block);
            block = std::malloc(16 + (i * 7919) % (256 * 1024));
            allocating.store(true);
        }
    }).detach();
    while (!allocating.load())
        std::this_thread::yield();

    switch (crash.kind) {
    case CrashKind::raisedSegfault:
        std::raise(SIGSEGV);
        break;
    case CrashKind::invalidWrite: {
        volatile int* volatile target = nullptr;
        *target = 1;
        break;
    }
    case CrashKind::abort:
        std::abort();
    }
    std::_Exit(0); // not reached
}

class CrashReportOnSignal : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashReportOnSignal, WritesTheRecentBreadcrumbsToAReportFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CrashCase crash = GetParam();
    CrashFolder folder;

    EXPECT_EXIT(crashWithBreadcrumbs(folder.path(), crash), testing::KilledBySignal(crash.expectedSignal), "");

    const QStringList reports = reportFiles(folder.path(), QStringLiteral("crash-*.json"));
    ASSERT_EQ(reports.size(), 1) << qPrintable(reports.join(u' '));
    const QString path = folder.path() + u'/' + reports.first();
    const auto ownerGroupOther = QFileDevice::Permissions(0x7000 | 0x0070 | 0x0007);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QJsonObject report = readJson(path);
    EXPECT_EQ(report.value("kind").toString(), "crash");
    EXPECT_EQ(report.value("signal").toInt(), crash.expectedSignal);
    EXPECT_EQ(report.value("release").toString(), "ai.vantu.app@1.2.3");
    EXPECT_FALSE(report.value("session").toObject().value("id").toString().isEmpty());
    EXPECT_EQ(report.value("user").toObject().value("email").toString(), "ada@example.com");
    EXPECT_EQ(report.value("user").toObject().value("username").toString(), "Ada \"A\" L.");
    EXPECT_TRUE(report.value("timestamp").toString().endsWith(u'Z'));

    // The newest breadcrumbs, oldest first, as many as the ring keeps.
    const QJsonArray breadcrumbs = report.value("breadcrumbs").toArray();
    const int kept = std::min(crash.breadcrumbCount, CrashReporter::maximumBreadcrumbs);
    ASSERT_EQ(breadcrumbs.size(), kept);
    const int firstKept = crash.breadcrumbCount - kept;
    for (int i = 0; i < kept; ++i) {
        const QJsonObject crumb = breadcrumbs.at(i).toObject();
        EXPECT_EQ(crumb.value("message").toString(), QStringLiteral("Started %1").arg(firstKept + i));
        EXPECT_EQ(crumb.value("category").toString(), "audio.hub");
        EXPECT_EQ(crumb.value("level").toString(), "info");
        EXPECT_EQ(crumb.value("data").toObject().value("deviceID").toInt(), 73);
        EXPECT_EQ(crumb.value("data").toObject().value("attempt").toInt(), firstKept + i);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FatalSignals, CrashReportOnSignal,
    testing::Values(CrashCase{"RaisedSegfault", CrashKind::raisedSegfault, SIGSEGV, 1},
                    CrashCase{"InvalidWriteAfterTheRingWrapped", CrashKind::invalidWrite, SIGSEGV, 250},
                    CrashCase{"Abort", CrashKind::abort, SIGABRT, 100}),
    [](const testing::TestParamInfo<CrashCase>& crashCase) { return std::string(crashCase.param.name); });

TEST(CrashReporter, CapturedErrorIsWrittenWithItsContextUserAndBreadcrumbs)
{
    QTemporaryDir folder;
    LinuxCrashReporter reporter(folder.path());
    reporter.start(optionsWithRelease());
    reporter.setUser(CrashReporter::User{QStringLiteral("ada@example.com"), std::nullopt});
    reporter.addBreadcrumb(CrashReporter::Level::info, "audio.hub", "Device switch: USB mic",
                           {{"deviceID", 91u}, {"isBluetooth", false}});

    reporter.captureError(VantuError(QStringLiteral("The microphone could not be started.")), "audio",
                          {{"component", "AudioStreamHub"}, {"deviceID", 91u}});

    const QStringList reports = reportFiles(folder.path(), QStringLiteral("error-*.json"));
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject report = readJson(folder.path() + u'/' + reports.first());
    EXPECT_EQ(report.value("kind").toString(), "error");
    EXPECT_EQ(report.value("error").toObject().value("type").toString(), "vantu::VantuError");
    EXPECT_EQ(report.value("error").toObject().value("description").toString(),
              "The microphone could not be started.");
    const QJsonObject audio = report.value("contexts").toObject().value("audio").toObject();
    EXPECT_EQ(audio.value("component").toString(), "AudioStreamHub");
    EXPECT_EQ(audio.value("deviceID").toInt(), 91);
    EXPECT_EQ(report.value("user").toObject().value("email").toString(), "ada@example.com");
    EXPECT_FALSE(report.value("user").toObject().contains("username"));
    EXPECT_EQ(report.value("release").toString(), "ai.vantu.app@1.2.3");
    const QJsonArray breadcrumbs = report.value("breadcrumbs").toArray();
    ASSERT_EQ(breadcrumbs.size(), 1);
    EXPECT_EQ(breadcrumbs.at(0).toObject().value("message").toString(), "Device switch: USB mic");
    EXPECT_EQ(breadcrumbs.at(0).toObject().value("data").toObject().value("isBluetooth"), QJsonValue(false));

    // Signing out clears the user of later reports.
    reporter.setUser(std::nullopt);
    reporter.captureError(std::runtime_error("plain"));
    const QStringList both = reportFiles(folder.path(), QStringLiteral("error-*.json"));
    ASSERT_EQ(both.size(), 2);
    QJsonObject second;
    for (const QString& name : both) {
        const QJsonObject candidate = readJson(folder.path() + u'/' + name);
        if (candidate.value("error").toObject().value("type").toString() == "std::runtime_error")
            second = candidate;
    }
    EXPECT_EQ(second.value("error").toObject().value("description").toString(), "plain");
    EXPECT_TRUE(second.value("user").isNull());
    EXPECT_FALSE(second.contains("contexts"));
}

TEST(CrashReporter, ReleaseIsNullWhenUnset)
{
    QTemporaryDir folder;
    LinuxCrashReporter reporter(folder.path());
    reporter.start(optionsWithRelease(std::nullopt));
    reporter.captureError(std::runtime_error("x"));
    const QStringList reports = reportFiles(folder.path(), QStringLiteral("error-*.json"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(readJson(folder.path() + u'/' + reports.first()).value("release").isNull());
}

TEST(CrashReporter, OverlongBreadcrumbIsShortenedAndStaysValidJson)
{
    LinuxCrashReporter reporter(QDir::tempPath());
    const QString longMessage = QString(3000, u'é') + QStringLiteral("\"\\\n");
    reporter.addBreadcrumb(CrashReporter::Level::warning, "audio.device", longMessage,
                           {{"devices", QString(2000, u'x')}});
    reporter.addBreadcrumb(CrashReporter::Level::debug, "update", "Update ready: 1.2.4");

    const QList<QJsonObject> crumbs = reporter.breadcrumbs();
    ASSERT_EQ(crumbs.size(), 2);
    const QByteArray bytes = QJsonDocument(crumbs.at(0)).toJson(QJsonDocument::Compact);
    EXPECT_LE(bytes.size(), LinuxCrashReporter::maximumBreadcrumbBytes);
    EXPECT_TRUE(crumbs.at(0).value("truncated").toBool());
    EXPECT_FALSE(crumbs.at(0).contains("data"));
    const QString message = crumbs.at(0).value("message").toString();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(longMessage.startsWith(message));
    EXPECT_EQ(crumbs.at(0).value("level").toString(), "warning");
    EXPECT_EQ(crumbs.at(1).value("message").toString(), "Update ready: 1.2.4");
    EXPECT_FALSE(crumbs.at(1).contains("truncated"));
}

TEST(CrashReporter, SessionLeftRunningIsReportedAsAbnormalAtTheNextStart)
{
    QTemporaryDir folder;
    auto sessionStatus = [&] {
        return readJson(folder.path() + QStringLiteral("/session.json")).value("status").toString();
    };
    {
        // A process that never ended its session (killed, crashed).
        // Kept reachable (not destroyed, not reported as a leak): its destructor would end the session.
        static LinuxCrashReporter* vanished = nullptr;
        vanished = new LinuxCrashReporter(folder.path());
        vanished->start(optionsWithRelease());
        EXPECT_EQ(sessionStatus(), "running");
        EXPECT_FALSE(vanished->previousSessionEndedAbnormally());
    }
    {
        LinuxCrashReporter next(folder.path());
        next.start(optionsWithRelease());
        EXPECT_TRUE(next.previousSessionEndedAbnormally());
        next.endSession();
        EXPECT_EQ(sessionStatus(), "exited");
    }
    LinuxCrashReporter clean(folder.path());
    clean.start(optionsWithRelease());
    EXPECT_FALSE(clean.previousSessionEndedAbnormally());
    EXPECT_NE(clean.sessionId(), QString());
}

TEST(CrashReporter, CaptureErrorNamesTheErrorClassAndUsesTheLocalisedDescription)
{
    struct Case {
        std::function<void(CrashReporter&)> capture;
        QString type;
        QString description;
    };
    class DeviceError : public VantuError {
    public:
        DeviceError() : VantuError(QStringLiteral("找不到麥克風")) {}
    };
    const std::vector<Case> cases{
        {[](CrashReporter& r) { r.captureError(DeviceError(), "audio", {{"deviceID", 3u}}); },
         "DeviceError", QStringLiteral("找不到麥克風")},
        {[](CrashReporter& r) { r.captureError(std::logic_error("broken")); }, "std::logic_error", "broken"},
    };
    for (const Case& c : cases) {
        FakeCrashReporter fake;
        c.capture(fake);
        ASSERT_EQ(fake.capturedErrors().size(), 1);
        const CrashReporter::CapturedError error = fake.capturedErrors().first();
        EXPECT_TRUE(error.type.endsWith(c.type)) << qPrintable(error.type);
        EXPECT_EQ(error.description, c.description);
    }
}

TEST(CrashReporter, DefaultOptionsCarryTheReleaseNameAndNoEndpoint)
{
    const CrashReporter::Options options = CrashReporter::defaultOptions();
    EXPECT_EQ(options.releaseName.value_or(QString()), QStringLiteral(VANTU_BUNDLE_ID "@" VANTU_VERSION));
    EXPECT_TRUE(options.endpoint.isEmpty());
    EXPECT_TRUE(options.enableAutoSessionTracking);
    EXPECT_FALSE(options.enableCaptureFailedRequests);
}

} // namespace
