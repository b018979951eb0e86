// The system-dictionary download against the fake service: what is sent, what each answer does to
// the groups, the entity tag and the cache file, and the log line of every failure.
#include "Dictation/Glossary.h"
#include "Dictation/RemoteDictionaryManager.h"
#include "Foundation/AppInfo.h"

#include "../Dictation/CapturedLog.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QString category = QStringLiteral("RemoteDictionary");
const QString path = QStringLiteral("/api/v1/system-dictionary");

const QByteArray firstBody = R"({"version":3,"groups":[{"category":"AI","words":["Claude","Opus"]},{"category":"工具","words":["Vite"]}]})";
const QList<RemoteDictionaryGroup> firstGroups = {{QStringLiteral("AI"), {QStringLiteral("Claude"), QStringLiteral("Opus")}},
                                                  {QStringLiteral("工具"), {QStringLiteral("Vite")}}};

QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A valid dictionary one byte larger than the download reads.
QByteArray oversizedBody()
{
    const QByteArray head = R"({"version":9,"groups":[{"category":"big","words":[")";
    const QByteArray tail = R"("]}]})";
    return head + QByteArray(RemoteDictionaryManager::maximumAnswerBytes + 1 - head.size() - tail.size(), 'x') + tail;
}

class RemoteDictionaryManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_service.start());
        VantuServiceRoutes().installOn(m_service);
        m_service.route("GET", path, FakeResponse::json(200, firstBody).withHeader("ETag", "\"v3\""));
        m_cachePath = m_dir.filePath(QStringLiteral("data/ai.vantu.app/system-dictionary.json"));
    }

    std::unique_ptr<RemoteDictionaryManager> makeManager()
    {
        return std::make_unique<RemoteDictionaryManager>(m_cachePath, [this] { return m_service.baseUrl(); });
    }

    static void fetch(RemoteDictionaryManager& manager) { QCoro::waitFor(manager.fetch()); }

    QTemporaryDir m_dir;
    FakeService m_service;
    QString m_cachePath;
};

} // namespace

TEST_F(RemoteDictionaryManagerTest, DownloadCachesTheBodyAndLaterRequestsAreConditional)
{
    auto manager = makeManager();
    EXPECT_FALSE(manager->cachedGroups().has_value());

    CapturedLog log;
    fetch(*manager);
    ASSERT_TRUE(manager->cachedGroups().has_value());
    EXPECT_EQ(*manager->cachedGroups(), firstGroups);
    EXPECT_EQ(manager->lastETag(), QStringLiteral("\"v3\""));
    EXPECT_EQ(readFile(m_cachePath), firstBody);
    EXPECT_EQ(QFileInfo(m_cachePath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("System dictionary updated: v3, 2 groups")));

    // The first request is unconditional and carries no credentials or client headers.
    ASSERT_EQ(m_service.requests().size(), 1);
    const RecordedRequest first = m_service.requests().first();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.rawTarget, "/api/v1/system-dictionary");
    for (const char* header : {"If-None-Match", "Authorization", "X-App-Version", "X-OS-Version", "X-App-Settings", "X-Onboarding"})
        EXPECT_FALSE(first.hasHeader(header)) << header;

    // The next one asks with the entity tag; 304 keeps everything.
    m_service.route("GET", path, FakeResponse::empty(304).withHeader("ETag", "\"v3\""));
    log.clear();
    fetch(*manager);
    EXPECT_EQ(m_service.requests().last().header("If-None-Match"), "\"v3\"");
    EXPECT_EQ(*manager->cachedGroups(), firstGroups);
    EXPECT_EQ(manager->lastETag(), QStringLiteral("\"v3\""));
    EXPECT_EQ(readFile(m_cachePath), firstBody);
    EXPECT_TRUE(log.contains(category, QtDebugMsg, QStringLiteral("System dictionary unchanged (304)")));
}

TEST_F(RemoteDictionaryManagerTest, RestartWithoutTheServiceUsesTheCache)
{
    fetch(*makeManager());
    ASSERT_EQ(readFile(m_cachePath), firstBody);

    // An address where nothing listens any more.
    QUrl deadAddress;
    {
        FakeService gone;
        ASSERT_TRUE(gone.start());
        deadAddress = gone.baseUrl();
    }

    CapturedLog log;
    RemoteDictionaryManager restarted(m_cachePath, [deadAddress] { return deadAddress; });
    ASSERT_TRUE(restarted.cachedGroups().has_value());
    EXPECT_EQ(*restarted.cachedGroups(), firstGroups);
    EXPECT_FALSE(restarted.lastETag().has_value()); // the tag is not restored

    fetch(restarted);
    EXPECT_EQ(*restarted.cachedGroups(), firstGroups);
    EXPECT_EQ(readFile(m_cachePath), firstBody);
    const QStringList lines = log.messages(category);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("System dictionary fetch error: "))) << lines.first().toStdString();
}

TEST_F(RemoteDictionaryManagerTest, DestroyingTheManagerEndsADownloadInFlightQuietly)
{
    m_service.route("GET", path, FakeResponse::hang());
    auto manager = makeManager();
    CapturedLog log;
    auto outcome = std::make_shared<Outcome<void>>();
    (void)collect(manager->fetch(), outcome);
    ASSERT_TRUE(m_service.waitForRequests(1));
    manager.reset();
    EXPECT_TRUE(waitUntil([&] { return outcome->done; })) << "the download's awaiter never resumed";
    EXPECT_FALSE(outcome->error);
    EXPECT_TRUE(log.messages(category).isEmpty()) << log.messages(category).join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(m_cachePath));
    EXPECT_TRUE(waitUntil([&] { return m_service.openConnectionCount() == 0; }));
}

TEST_F(RemoteDictionaryManagerTest, ASilentOrTricklingServiceEndsTheDownloadOnTheClock)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        int endsAfterSeconds;
    };
    const Case cases[] = {
        // No sign of life: the inactivity limit.
        {"silent", FakeResponse::hang(), 15},
        // A byte a second is alive, but the download still ends at its deadline.
        {"trickling", FakeResponse::trickle(FakeResponse::json(200, firstBody + QByteArray(100, ' '))), 30},
    };
    ScopedTestClock clock;
    auto manager = makeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.clearRequests();
        m_service.route("GET", path, c.answer);
        CapturedLog log;
        auto outcome = std::make_shared<Outcome<void>>();
        (void)collect(manager->fetch(), outcome);
        ASSERT_TRUE(m_service.waitForRequests(1));

        const bool trickles = c.answer.behaviour == FakeResponse::Behaviour::trickle;
        const auto pass = [&](int seconds) {
            if (trickles)
                return FakeService::trickleInto(*manager, clock.clock(), seconds);
            clock->advance(std::chrono::seconds(seconds));
            return true;
        };
        ASSERT_TRUE(pass(c.endsAfterSeconds - 1));
        QCoreApplication::processEvents();
        EXPECT_FALSE(outcome->done) << "ended early";
        ASSERT_TRUE(pass(1));
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
        EXPECT_EQ(log.messages(category), QStringList{QStringLiteral("System dictionary fetch error: The request timed out.")});
        EXPECT_FALSE(manager->cachedGroups().has_value());
        EXPECT_TRUE(waitUntil([&] { return m_service.openConnectionCount() == 0; }));
    }
}

TEST_F(RemoteDictionaryManagerTest, FailedAnswersChangeNothing)
{
    struct Case {
        const char* name;
        FakeResponse answer;
        QString logPrefix;
    };
    const QList<Case> cases = {
        {"server error", FakeResponse::text(500, "boom"), QStringLiteral("System dictionary fetch failed: HTTP 500")},
        {"not found", FakeResponse::json(404, R"({"error":"x"})"), QStringLiteral("System dictionary fetch failed: HTTP 404")},
        {"no content", FakeResponse::empty(204), QStringLiteral("System dictionary fetch failed: HTTP 204")},
        {"not JSON", FakeResponse::text(200, "<html>").withHeader("ETag", "\"bad\""), QStringLiteral("System dictionary fetch error: ")},
        {"no version", FakeResponse::json(200, R"({"groups":[]})").withHeader("ETag", "\"bad\""),
         QStringLiteral("System dictionary fetch error: ")},
        {"group without words", FakeResponse::json(200, R"({"version":4,"groups":[{"category":"A"}]})").withHeader("ETag", "\"bad\""),
         QStringLiteral("System dictionary fetch error: ")},
        {"connection dropped mid-body", FakeResponse::dropMidBody(FakeResponse::json(200, firstBody)),
         QStringLiteral("System dictionary fetch error: ")},
        {"over the size cap, announced", FakeResponse::json(200, oversizedBody()).withHeader("ETag", "\"big\""),
         QStringLiteral("System dictionary fetch error: ")},
        {"over the size cap, not announced", FakeResponse::json(200, oversizedBody()).withoutLength(),
         QStringLiteral("System dictionary fetch error: ")},
    };

    auto manager = makeManager();
    fetch(*manager);
    ASSERT_TRUE(manager->cachedGroups().has_value());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_service.enqueue("GET", path, c.answer);
        CapturedLog log;
        fetch(*manager);
        EXPECT_EQ(*manager->cachedGroups(), firstGroups);
        EXPECT_EQ(manager->lastETag(), QStringLiteral("\"v3\""));
        EXPECT_EQ(readFile(m_cachePath), firstBody);
        const QStringList lines = log.messages(category);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.first().startsWith(c.logPrefix)) << lines.first().toStdString();
        EXPECT_TRUE(log.contains(category, QtWarningMsg, lines.first()));
    }
}

TEST_F(RemoteDictionaryManagerTest, EmptyGroupListEmptiesTheSystemDictionaryAndMissingTagClearsIt)
{
    auto manager = makeManager();
    fetch(*manager);

    const QByteArray emptyBody = R"({"version":9,"groups":[],"note":"unknown keys are ignored"})";
    m_service.route("GET", path, FakeResponse::json(200, emptyBody)); // no ETag
    CapturedLog log;
    fetch(*manager);
    ASSERT_TRUE(manager->cachedGroups().has_value());
    EXPECT_TRUE(manager->cachedGroups()->isEmpty());
    EXPECT_FALSE(manager->lastETag().has_value());
    EXPECT_EQ(readFile(m_cachePath), emptyBody);
    EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("System dictionary updated: v9, 0 groups")));
    EXPECT_TRUE(Glossary::systemGroups(manager->cachedGroups()).isEmpty());

    // Without a tag the next request is unconditional again.
    fetch(*manager);
    EXPECT_FALSE(m_service.requests().last().hasHeader("If-None-Match"));
}

TEST_F(RemoteDictionaryManagerTest, UnwritableCacheKeepsTheDownloadInMemory)
{
    // The cache folder's place is taken by a file: the folder cannot be made.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RemoteDictionaryManager manager(blocker + QStringLiteral("/system-dictionary.json"), [this] { return m_service.baseUrl(); });

    CapturedLog log;
    fetch(manager);
    ASSERT_TRUE(manager.cachedGroups().has_value());
    EXPECT_EQ(*manager.cachedGroups(), firstGroups);
    const QStringList lines = log.messages(category);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Failed to cache system dictionary: ")));
    EXPECT_EQ(lines.last(), QStringLiteral("System dictionary updated: v3, 2 groups"));
}

TEST_F(RemoteDictionaryManagerTest, InvalidCacheFileIsIgnoredUntilTheNextDownload)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_cachePath).absolutePath()));
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray(R"({"version":1})"), QByteArray()}) {
        QFile file(m_cachePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        CapturedLog log;
        auto manager = makeManager();
        EXPECT_FALSE(manager->cachedGroups().has_value()) << content.toStdString();
        EXPECT_TRUE(log.messages(category).isEmpty());
    }
    auto manager = makeManager();
    fetch(*manager);
    EXPECT_EQ(readFile(m_cachePath), firstBody);
}

TEST(RemoteDictionaryManagerShared, CachesInTheDataFolder)
{
    EXPECT_TRUE(RemoteDictionaryManager::defaultCacheFilePath().endsWith(QStringLiteral("/system-dictionary.json")));
    EXPECT_EQ(QFileInfo(RemoteDictionaryManager::defaultCacheFilePath()).absolutePath(),
              QFileInfo(AppInfo::dataDirectory() + QStringLiteral("/x")).absolutePath());
    EXPECT_EQ(&RemoteDictionaryManager::shared(), &RemoteDictionaryManager::shared());
}
