// The sync manager against the fake service, on a real store file and a real settings file, with
// every wait on the test clock: the debounced push and its back-off, sync() and pull(), requests cut
// short by new marks and sign-outs, and the marks kept across a restart.
#include "SyncStoreTestBase.h"

#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Support/TaskOutcome.h"

#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QNetworkReply>

#include <sqlite3.h>

#include <atomic>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString pushPath = QStringLiteral("/api/v1/sync/push");
const QString pullPath = QStringLiteral("/api/v1/sync/pull");

class CapturedSyncLog {
public:
    CapturedSyncLog()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.SyncManager*=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QByteArray(context.category) == "ai.vantu.app.SyncManager")
                s_lines << message;
        });
    }
    ~CapturedSyncLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList lines() { return s_lines; }
    static QStringList linesStartingWith(const QString& prefix)
    {
        QStringList found;
        for (const QString& line : std::as_const(s_lines)) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class SyncManagerTest : public SyncStoreTestBase {
protected:
    void SetUp() override
    {
        SyncStoreTestBase::SetUp();
        ASSERT_TRUE(service.start());
        routes.installOn(service);
        // Any token is let through; tests read the Authorization header of each request.
        service.setBearerToken(std::nullopt);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        CrashReporter::setShared(&crashReporter);
        m_client.setBaseURLProvider([this] { return service.baseUrl(); });
        m_client.setSignOutHandler([this] { m_auth.signOut(); });
        m_manager.setModelContext(&context());
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("syncDidComplete"), &observerOwner,
                                                        [this](const Notification&) { ++syncDidCompletePosts; });
        signIn("fake-token", "a@example.com");
    }

    void TearDown() override
    {
        CrashReporter::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
    }

    // A stored sign-in, restored as at launch.
    void signIn(const QString& token, const QString& email)
    {
        m_keychain.save(token, KeychainManager::Key::jwtToken);
        m_keychain.save(email, KeychainManager::Key::userEmail);
        m_auth.restoreSession();
        ASSERT_TRUE(m_auth.isAuthenticated());
    }

    // The sign-in state's hooks, as the application connects them.
    void connectSignIn()
    {
        AuthManager::Neighbours neighbours;
        m_manager.provideNeighbours(neighbours);
        neighbours.modelContext = [this] { return &context(); };
        m_auth.setNeighbours(neighbours);
    }

    std::shared_ptr<DictionaryWord> editWord(const QString& text)
    {
        auto word = addWord(text, std::nullopt, m_clock->now());
        context().save();
        m_manager.markWordDirty(text);
        return word;
    }

    QList<RecordedRequest> pushes() const { return service.requests("POST", pushPath); }
    QList<RecordedRequest> pulls() const { return service.requests("GET", pullPath); }
    static QJsonObject body(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

    static QStringList texts(const QJsonValue& value)
    {
        QStringList list;
        for (const QJsonValue& element : value.toArray())
            list << (element.isObject() ? element.toObject().value(QStringLiteral("word")).toString() : element.toString());
        list.sort();
        return list;
    }
    static QStringList upsertedWords(const RecordedRequest& request)
    {
        return texts(body(request).value(QStringLiteral("dictionary")).toObject().value(QStringLiteral("upsert")));
    }
    static QStringList deletedWords(const RecordedRequest& request)
    {
        return texts(body(request).value(QStringLiteral("dictionary")).toObject().value(QStringLiteral("delete")));
    }

    // Whether a request of the client is on the wire.
    bool requestRunning() const
    {
        const auto replies = m_client.findChildren<QNetworkReply*>();
        return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return reply->isRunning(); });
    }

    // The pending push leaves exactly `wait` after now: not a millisecond earlier.
    void expectPushAfter(std::chrono::milliseconds wait)
    {
        const qsizetype before = pushes().size();
        m_clock->advance(wait - 1ms);
        EXPECT_FALSE(requestRunning()) << "the push left before " << wait.count() << " ms";
        EXPECT_EQ(m_clock->activeTimerCount(), 1) << "no push waits";
        m_clock->advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return pushes().size() == before + 1; })) << "no push after " << wait.count() << " ms";
    }

    // Nothing waits on the clock: no pending push, no request in flight.
    void expectNothingScheduled()
    {
        EXPECT_EQ(m_clock->activeTimerCount(), 0);
        EXPECT_FALSE(requestRunning());
    }

    FakeService service;
    VantuServiceRoutes routes;
    FakeCrashReporter crashReporter;
    FakeUrlOpener opener;
    QObject observerOwner;
    int syncDidCompletePosts = 0;
};

// MARK: - Marks and the debounce

TEST_F(SyncManagerTest, ABurstOfMarksGoesOutAsOnePushThreeSecondsAfterTheLast)
{
    editWord(QStringLiteral("first"));
    m_clock->advance(1s);
    editWord(QStringLiteral("second"));
    expectPushAfter(3s);
    ASSERT_EQ(pushes().size(), 1);
    EXPECT_EQ(upsertedWords(pushes().first()), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(pushes().first().header("Authorization"), "Bearer fake-token");
    ASSERT_TRUE(waitUntil([&] { return !requestRunning(); }));
    EXPECT_TRUE(m_manager.dirtyWords().isEmpty());
    expectNothingScheduled();
}

TEST_F(SyncManagerTest, AKeyMarkedBothWaysGoesOutOnlyAsItsLastMark)
{
    // Added, then deleted before the push: a deletion only.
    auto gone = editWord(QStringLiteral("gone"));
    context().remove(gone);
    context().save();
    m_manager.markWordDeleted(QStringLiteral("gone"));
    // Deleted, then added again: an upsert only.
    m_manager.markWordDeleted(QStringLiteral("back"));
    editWord(QStringLiteral("back"));

    EXPECT_EQ(m_manager.dirtyWords(), QSet<QString>{QStringLiteral("back")});
    EXPECT_EQ(m_manager.deletedWords(), QSet<QString>{QStringLiteral("gone")});
    expectPushAfter(3s);
    EXPECT_EQ(upsertedWords(pushes().first()), QStringList{QStringLiteral("back")});
    EXPECT_EQ(deletedWords(pushes().first()), QStringList{QStringLiteral("gone")});
}

TEST_F(SyncManagerTest, FailedPushesBackOffGiveUpAfterFiveAndStartAgainAtTheNextMark)
{
    CapturedSyncLog log;
    service.route("POST", pushPath, FakeResponse::json(500, R"({"error":"down"})"));
    editWord(QStringLiteral("w"));

    QStringList words{QStringLiteral("w")};
    const auto failOnce = [&](std::chrono::milliseconds wait, qint64 failures) {
        SCOPED_TRACE(failures);
        expectPushAfter(wait);
        ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == failures; }));
        EXPECT_EQ(upsertedWords(pushes().last()), words);
        // The marks are back for the next attempt.
        EXPECT_EQ(m_manager.dirtyWords(), QSet<QString>(words.cbegin(), words.cend()));
    };
    failOnce(3s, 1);
    failOnce(6s, 2);
    failOnce(12s, 3);
    failOnce(24s, 4);
    failOnce(48s, 5);
    const QStringList failures = CapturedSyncLog::linesStartingWith(QStringLiteral("pushDirty failed ("));
    ASSERT_EQ(failures.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(failures[i].startsWith(QStringLiteral("pushDirty failed (%1/5): ").arg(i + 1))) << failures[i].toStdString();
    EXPECT_EQ(CapturedSyncLog::lines().last(),
              QStringLiteral("pushDirty: max retries reached, giving up until next user action"));

    // Given up: nothing more until the next mark, which waits 3 s doubled five times.
    expectNothingScheduled();
    m_clock->advance(1h);
    EXPECT_EQ(pushes().size(), 5);
    editWord(QStringLiteral("x"));
    words << QStringLiteral("x");
    failOnce(96s, 6);
    EXPECT_TRUE(CapturedSyncLog::linesStartingWith(QStringLiteral("pushDirty failed (")).last().startsWith(
        QStringLiteral("pushDirty failed (6/5): ")));
    expectNothingScheduled();

    // A success sets the counter back: the next mark waits 3 s again.
    service.route("POST", pushPath, FakeResponse::json(200, R"({"ok":true,"serverTime":"t"})"));
    editWord(QStringLiteral("y"));
    expectPushAfter(192s);
    ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 0; }));
    EXPECT_EQ(upsertedWords(pushes().last()), (QStringList{QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(CapturedSyncLog::lines().last().startsWith(
        QStringLiteral("pushDirty OK: 3 words, 0 delWords, 0 modes, 0 delModes, 0 cats, 0 delCats, prefs: false, serverTime: ")));
    editWord(QStringLiteral("z"));
    expectPushAfter(3s);
}

TEST_F(SyncManagerTest, EveryKindOfFailedPushKeepsItsMarksForTheRetry)
{
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    const Case cases[] = {
        {"a server error", FakeResponse::json(500, R"({"error":"x"})")},
        {"an answer that is not accepted", FakeResponse::json(200, R"({"ok":false,"serverTime":"t"})")},
        {"an answer that does not decode", FakeResponse::json(200, R"({"ok":"yes"})")},
        {"a connection dropped in the answer", FakeResponse::dropMidBody(FakeResponse::json(200, R"({"ok":true,"serverTime":"t"})"))},
    };
    SettingsKeys::speechLanguage.set(m_defaults, QStringLiteral("ja"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.enqueue("POST", pushPath, c.answer);
        m_manager.setDirtyPrefs(true);
        m_manager.schedulePush();
        expectPushAfter(3s);
        ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 1; }));
        EXPECT_TRUE(m_manager.dirtyPrefs());

        expectPushAfter(6s);
        ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 0; }));
        const QJsonArray preferences = body(pushes().last()).value(QStringLiteral("preferences")).toArray();
        ASSERT_EQ(preferences.size(), 1);
        EXPECT_EQ(preferences.first().toObject().value(QStringLiteral("key")).toString(), QStringLiteral("speechLanguage"));
        EXPECT_FALSE(m_manager.dirtyPrefs());
    }
}

TEST_F(SyncManagerTest, BackOffDelaysDoubleUpToTheLongestTimerWait)
{
    const std::pair<qint64, qint64> cases[] = {
        {0, 3000}, {1, 6000}, {4, 48000}, {5, 96000}, {6, 192000}, {19, 1'572'864'000},
        {20, 2'147'483'647}, {63, 2'147'483'647}, {1'000'000, 2'147'483'647},
    };
    for (const auto& [failures, milliseconds] : cases)
        EXPECT_EQ(SyncManager::pushDelay(failures).count(), milliseconds) << failures << " failures";
}

// MARK: - sync()

TEST_F(SyncManagerTest, SyncPushesEverythingOnceThenPullsAndPostsOnce)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool flagSet;
        bool storeHasRows;
        std::optional<FakeResponse> pushAnswer; // none: the route's success
        QStringList expectedPaths;
        bool expectFlag;
        int expectedPosts;
    };
    const QStringList pushThenPull{pushPath, pullPath};
    const Case cases[] = {
        {"signed out", false, false, false, std::nullopt, {}, false, 0},
        {"nothing stored: the flag without a request", true, false, false, std::nullopt, {pullPath}, true, 1},
        {"first sync", true, false, true, std::nullopt, pushThenPull, true, 1},
        {"flag set: a pull only", true, true, true, std::nullopt, {pullPath}, true, 1},
        {"failed full push: the pull still runs", true, false, true, FakeResponse::json(500, "{}"), pushThenPull, false, 1},
        {"full push not accepted", true, false, true, FakeResponse::json(200, R"({"ok":false,"serverTime":"t"})"),
         pushThenPull, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        syncDidCompletePosts = 0;
        SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, c.flagSet);
        // The cases without rows come first.
        if (c.storeHasRows && context().fetchCount<DictionaryWord>() == 0) {
            addWord(QStringLiteral("stored"), std::nullopt, m_clock->now());
            context().save();
        }
        if (c.signedIn) {
            signIn("fake-token", "a@example.com");
        } else {
            m_keychain.remove(KeychainManager::Key::jwtToken);
            m_auth.restoreSession();
        }
        if (c.pushAnswer)
            service.enqueue("POST", pushPath, *c.pushAnswer);

        run(m_manager.sync());
        QStringList paths;
        for (const RecordedRequest& request : service.requests())
            paths << request.path;
        EXPECT_EQ(paths, c.expectedPaths);
        if (!c.expectedPaths.isEmpty() && c.expectedPaths.first() == pushPath) {
            EXPECT_EQ(upsertedWords(pushes().first()), QStringList{QStringLiteral("stored")});
        }
        EXPECT_EQ(SettingsKeys::syncHasCompletedInitialPush.value(m_defaults), c.expectFlag);
        EXPECT_EQ(syncDidCompletePosts, c.expectedPosts);
        EXPECT_FALSE(m_manager.isSyncing());
    }
}

TEST_F(SyncManagerTest, ASecondSyncWhileOneRunsIsSkipped)
{
    CapturedSyncLog log;
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    service.enqueue("GET", pullPath,
                    FakeResponse::json(200, R"({"dictionary":[],"dictionaryCategories":[],"modes":[],"preferences":[],"serverTime":"s1"})")
                        .withDelay(1s));
    auto first = std::make_shared<Outcome<void>>();
    (void)collect(m_manager.sync(), first);
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_TRUE(m_manager.isSyncing());

    auto second = finish(m_manager.sync());
    EXPECT_FALSE(first->done);
    EXPECT_TRUE(CapturedSyncLog::lines().contains(QStringLiteral("Sync already in progress, skipping")));

    m_clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return first->done; }));
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(syncDidCompletePosts, 1);
    EXPECT_FALSE(m_manager.isSyncing());
}

// MARK: - pull()

TEST_F(SyncManagerTest, APullAsksSinceTheLastStoredServerTimeAndAFailedOneKeepsIt)
{
    CapturedSyncLog log;
    service.route("GET", pullPath, FakeResponse::json(200, QByteArray(R"({"dictionary":[{"word":"pulled","category":null,)"
                                                                       R"("isDeleted":false,"updatedAt":"2026-01-01T00:00:00.000Z"}],)"
                                                                       R"("dictionaryCategories":[],"modes":[],"preferences":[],)"
                                                                       R"("serverTime":"2026-02-10T14:00:00.000Z"})")));
    run(m_manager.pull());
    ASSERT_EQ(pulls().size(), 1);
    EXPECT_EQ(pulls().first().rawQuery, "");
    EXPECT_EQ(SettingsKeys::syncLastSyncTime.optionalValue(m_defaults), QStringLiteral("2026-02-10T14:00:00.000Z"));
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZWORD = 'pulled'")), 1);
    EXPECT_TRUE(CapturedSyncLog::lines().contains(QStringLiteral("pull OK: 1 dict, 0 cats, 0 modes, 0 prefs")));

    struct Case {
        const char* name;
        FakeResponse answer;
    };
    const Case failures[] = {
        {"a server error", FakeResponse::json(500, R"({"error":"x"})")},
        {"an answer that does not decode", FakeResponse::json(200, R"({"dictionary":[{"word":1}],"serverTime":"later"})")},
    };
    ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD;")));
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.enqueue("GET", pullPath, c.answer);
        run(m_manager.pull());
        ASSERT_EQ(pulls().size(), 1);
        EXPECT_EQ(pulls().first().query().queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded),
                  QStringLiteral("2026-02-10T14:00:00.000Z"));
        EXPECT_EQ(SettingsKeys::syncLastSyncTime.optionalValue(m_defaults), QStringLiteral("2026-02-10T14:00:00.000Z"));
        EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD")), 0);
        EXPECT_TRUE(CapturedSyncLog::lines().last().startsWith(QStringLiteral("pull failed: ")));
    }
}

TEST_F(SyncManagerTest, ASaveRefusedByTheStoreKeepsTheServerTime)
{
    CapturedSyncLog log;
    SettingsKeys::syncLastSyncTime.set(m_defaults, QStringLiteral("2026-01-01T00:00:00.000Z"));
    ASSERT_TRUE(rawExecute(QStringLiteral(
        "CREATE TRIGGER refuse_words BEFORE INSERT ON ZDICTIONARYWORD BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    service.route("GET", pullPath, FakeResponse::json(200, QByteArray(R"({"dictionary":[{"word":"pulled","category":null,)"
                                                                       R"("isDeleted":false,"updatedAt":"2026-01-02T00:00:00.000Z"}],)"
                                                                       R"("dictionaryCategories":[],"modes":[],"preferences":[],)"
                                                                       R"("serverTime":"2026-02-10T14:00:00.000Z"})")));
    run(m_manager.pull());
    EXPECT_EQ(SettingsKeys::syncLastSyncTime.optionalValue(m_defaults), QStringLiteral("2026-01-01T00:00:00.000Z"));
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD")), 0);
    EXPECT_TRUE(CapturedSyncLog::lines().last().startsWith(QStringLiteral("pull failed: ")));
}

// A pull answer with these words (each "word|category|isDeleted|updatedAt") and server time.
QByteArray pullAnswer(const QStringList& words, const QString& serverTime)
{
    QJsonArray dictionary;
    for (const QString& each : words) {
        const QStringList parts = each.split(QLatin1Char('|'));
        dictionary.append(QJsonObject{{"word", parts.at(0)},
                                      {"category", parts.at(1).isEmpty() ? QJsonValue() : QJsonValue(parts.at(1))},
                                      {"isDeleted", parts.at(2) == QLatin1String("true")},
                                      {"updatedAt", parts.at(3)}});
    }
    return QJsonDocument(QJsonObject{{"dictionary", dictionary},
                                     {"dictionaryCategories", QJsonArray()},
                                     {"modes", QJsonArray()},
                                     {"preferences", QJsonArray()},
                                     {"serverTime", serverTime}})
        .toJson(QJsonDocument::Compact);
}

TEST_F(SyncManagerTest, AWordAddedAMomentAgoOutlivesAnOldPulledDeletionAndIsPushed)
{
    // The word is added and its push is still waiting when the pull brings a deletion from 2020.
    editWord(QStringLiteral("fresh"));
    service.route("GET", pullPath,
                  FakeResponse::json(200, pullAnswer({QStringLiteral("fresh||true|2020-01-01T00:00:00.000Z")},
                                                     QStringLiteral("2026-02-10T14:00:00.000Z"))));
    run(m_manager.pull());
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZWORD = 'fresh'")), 1);
    EXPECT_TRUE(m_manager.dirtyWords().contains(QStringLiteral("fresh")));

    m_clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return pushes().size() == 1; }));
    EXPECT_EQ(upsertedWords(pushes().first()), QStringList{QStringLiteral("fresh")});
}

TEST_F(SyncManagerTest, AServerTimeFarAheadIsNotStoredAndFarAheadTimesAreLoggedOnceWithTheirKey)
{
    CapturedSyncLog log;
    const QString stored = QStringLiteral("2026-02-01T00:00:00.000Z");
    struct Case {
        const char* name;
        QString serverTime;
        QString expectedSince;
    };
    const Case cases[] = {
        // Every later pull would ask for changes after the year 9999, and so get none.
        {"far ahead: the stored time stays", QStringLiteral("9999-12-31T23:59:59.999Z"), stored},
        {"less than a day ahead: stored", QStringLiteral("2026-02-11T13:00:00.000Z"), QStringLiteral("2026-02-11T13:00:00.000Z")},
        {"not a timestamp: stored as given", QStringLiteral("cursor-17"), QStringLiteral("cursor-17")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::syncLastSyncTime.set(m_defaults, stored);
        const QString ahead = QStringLiteral("9999-01-01T00:00:00.000Z");
        service.route("GET", pullPath,
                      FakeResponse::json(200, pullAnswer({QStringLiteral("ahead|A|false|") + ahead,
                                                          QStringLiteral("ahead|B|false|") + ahead,
                                                          QStringLiteral("usual|A|false|2026-01-01T00:00:00.000Z")},
                                                         c.serverTime)));
        const qsizetype before = CapturedSyncLog::lines().size();
        run(m_manager.pull());
        const QStringList lines = CapturedSyncLog::lines().mid(before);
        const auto starting = [&lines](const char* prefix) {
            return std::count_if(lines.cbegin(), lines.cend(),
                                 [prefix](const QString& line) { return line.startsWith(QLatin1String(prefix)); });
        };
        EXPECT_EQ(SettingsKeys::syncLastSyncTime.optionalValue(m_defaults), c.expectedSince);
        EXPECT_EQ(starting("pull: serverTime "), c.serverTime.startsWith(QLatin1String("9999")) ? 1 : 0);
        // The word comes twice with a time far ahead: one line (its text is private in the log).
        EXPECT_EQ(starting("pull: the word "), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(starting("pull OK: 3 dict"), 1);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD;")));
        context().rollback();
    }
}

TEST_F(SyncManagerTest, AnEditOnTheMainContextWhileTheMergeRunsWinsAndStaysMarked)
{
    auto edited = addWord(QStringLiteral("edited"), QStringLiteral("Local"), utc(2025, 1, 1, 0, 0, 0));
    addWord(QStringLiteral("other"), QStringLiteral("Local"), utc(2025, 1, 1, 0, 0, 0));
    context().save();
    // Newer than the user's edit below (an hour ahead, within the margin): by times alone the
    // pulled entry would win.
    const QString pulledTime = QStringLiteral("2026-02-10T15:00:00.000Z");
    service.route("GET", pullPath,
                  FakeResponse::json(200, pullAnswer({QStringLiteral("edited|Pulled|false|") + pulledTime,
                                                      QStringLiteral("other|Pulled|false|") + pulledTime,
                                                      QStringLiteral("new|Pulled|false|") + pulledTime},
                                                     QStringLiteral("2026-02-10T14:00:00.000Z"))));

    // Another writer holds the store, so the merge stops at its write lock with everything to do.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> mergeWaits = false;
    m_container->setContextStatementTrace([&mergeWaits](const QString& sql) {
        if (sql.startsWith(QLatin1String("BEGIN")))
            mergeWaits = true;
    });
    const auto outcome = std::make_shared<Outcome<void>>();
    (void)collect(m_manager.pull(), outcome);
    ASSERT_TRUE(waitUntil([&] { return mergeWaits.load(); })) << "the merge never reached the store";

    // The user moves the word meanwhile, as the dictionary screen does.
    edited->setCategory(QStringLiteral("Mine"));
    edited->setUpdatedAt(m_clock->now());
    m_manager.markWordDirty(QStringLiteral("edited"));
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    context().save();
    ASSERT_TRUE(waitUntil([&] { return outcome->done; })) << "the pull never ended";
    m_container->setContextStatementTrace({});
    EXPECT_FALSE(outcome->error);

    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZWORD = 'edited' AND ZCATEGORY = 'Mine'")), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZCATEGORY = 'Pulled'")), 2);
    EXPECT_TRUE(waitUntil([&] { return context().fetch<DictionaryWord>().size() == 3; }));
    EXPECT_EQ(edited->category(), QStringLiteral("Mine"));
    EXPECT_TRUE(m_manager.dirtyWords().contains(QStringLiteral("edited")));
}

// MARK: - Requests in flight

TEST_F(SyncManagerTest, AMarkDuringAPushAbortsItAndItsNewerMarkWins)
{
    service.enqueue("POST", pushPath, FakeResponse::hang());
    auto word = editWord(QStringLiteral("w"));
    expectPushAfter(3s);
    EXPECT_EQ(upsertedWords(pushes().first()), QStringList{QStringLiteral("w")});
    ASSERT_EQ(service.openConnectionCount(), 1);

    // Deleted while its upsert is out: the push is cut off and fails.
    context().remove(word);
    context().save();
    m_manager.markWordDeleted(QStringLiteral("w"));
    EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 1; }));
    // The failed upsert does not come back beside the newer deletion.
    EXPECT_TRUE(m_manager.dirtyWords().isEmpty());
    EXPECT_EQ(m_manager.deletedWords(), QSet<QString>{QStringLiteral("w")});

    // The failure's own retry replaces the mark's wait.
    expectPushAfter(6s);
    EXPECT_TRUE(upsertedWords(pushes().last()).isEmpty());
    EXPECT_EQ(deletedWords(pushes().last()), QStringList{QStringLiteral("w")});
    ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 0; }));
}

TEST_F(SyncManagerTest, AResetWhileAPushWaitsForgetsTheMarksAndTheAccountsKeys)
{
    service.enqueue("POST", pushPath, FakeResponse::json(500, "{}"));
    editWord(QStringLiteral("w"));
    expectPushAfter(3s);
    ASSERT_TRUE(waitUntil([&] { return m_manager.consecutiveFailures() == 1; }));
    m_manager.markModeDeleted(QUuid::createUuid());
    m_manager.setDirtyPrefs(true);
    SettingsKeys::syncLastSyncTime.set(m_defaults, QStringLiteral("t"));
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    ASSERT_TRUE(SettingsKeys::syncPendingMarks.hasValue(m_defaults));

    m_manager.resetSyncState();
    EXPECT_TRUE(m_manager.dirtyWords().isEmpty());
    EXPECT_TRUE(m_manager.deletedModeIds().isEmpty());
    EXPECT_FALSE(m_manager.dirtyPrefs());
    EXPECT_EQ(m_manager.consecutiveFailures(), 1);
    for (const QString& key : {SettingsKeys::syncLastSyncTime.key(), SettingsKeys::syncHasCompletedInitialPush.key(),
                               SettingsKeys::syncPendingMarks.key()})
        EXPECT_FALSE(m_defaults.hasStoredValue(key)) << key.toStdString();
    expectNothingScheduled();
    m_clock->advance(1h);
    EXPECT_EQ(pushes().size(), 1);
}

TEST_F(SyncManagerTest, A401SignsOutAndNothingIsSentWhileSignedOut)
{
    CapturedSyncLog log;
    connectSignIn();
    service.route("POST", pushPath, FakeResponse::json(401, R"({"error":"expired"})"));
    editWord(QStringLiteral("w"));
    expectPushAfter(3s);
    ASSERT_TRUE(waitUntil([&] { return CapturedSyncLog::lines().contains(
                                    QStringLiteral("pushDirty: the account was signed out meanwhile; its changes are dropped")); }));
    EXPECT_FALSE(m_auth.isAuthenticated());
    // The signed-out account's marks are not kept for whoever signs in next, and its failure does
    // not slow the next account's pushes.
    EXPECT_TRUE(m_manager.dirtyWords().isEmpty());
    EXPECT_EQ(m_manager.consecutiveFailures(), 0);

    // Marks made while signed out stay, and wait.
    m_manager.markWordDirty(QStringLiteral("later"));
    EXPECT_EQ(m_manager.dirtyWords(), QSet<QString>{QStringLiteral("later")});
    expectNothingScheduled();
    m_clock->advance(1h);
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(SyncManagerTest, ASignOutDuringAPullStoresNothingAndTheNextAccountSyncs)
{
    connectSignIn();
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    service.enqueue("GET", pullPath, FakeResponse::hang());
    auto first = std::make_shared<Outcome<void>>();
    (void)collect(m_manager.sync(), first);
    ASSERT_TRUE(service.waitForRequests(1));

    m_auth.signOut();
    EXPECT_FALSE(requestRunning()) << "the signed-out account's pull is still out";
    // The next account signs in before the first run has wound down. Its sign-in also queues a
    // sync of its own, which finds the one below running and skips.
    signIn("second-token", "b@example.com");
    EXPECT_TRUE(m_manager.isSyncing());
    auto second = std::make_shared<Outcome<void>>();
    (void)collect(m_manager.sync(), second);
    ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }));

    ASSERT_EQ(pulls().size(), 2);
    EXPECT_EQ(pulls().last().header("Authorization"), "Bearer second-token");
    EXPECT_EQ(pulls().last().rawQuery, "");
    EXPECT_EQ(SettingsKeys::syncLastSyncTime.optionalValue(m_defaults), routes.serverTime);
    EXPECT_EQ(syncDidCompletePosts, 1);
    EXPECT_FALSE(m_manager.isSyncing());
}

TEST_F(SyncManagerTest, AnAccountSwitchSendsNothingOfTheFirstAccountWithTheSecondToken)
{
    connectSignIn();
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    service.enqueue("POST", pushPath, FakeResponse::hang());
    editWord(QStringLiteral("first-sent"));
    expectPushAfter(3s);
    editWord(QStringLiteral("first-waiting"));

    // The browser signs in another account over this one.
    m_auth.signIn();
    // The callback carries no state: the user confirms it.
    m_auth.setUnverifiedSignInConfirmation([](const std::optional<QString>&, std::function<void(bool)> answer) { answer(true); });
    m_auth.handleCallback(QStringLiteral("vantu://auth/callback?token=second-token&email=b%40example.com"));
    EXPECT_TRUE(waitUntil([&] { return !requestRunning(); })) << "the first account's push is still out";
    EXPECT_EQ(context().fetchCount<DictionaryWord>(), 0);
    // The new account's sign-in syncs (a profile request, then its pull), then edits.
    ASSERT_TRUE(waitUntil([&] { return syncDidCompletePosts == 1; }));
    m_clock->advance(1h);
    editWord(QStringLiteral("second"));
    expectPushAfter(3s);
    ASSERT_TRUE(waitUntil([&] { return !requestRunning(); }));

    for (const RecordedRequest& request : service.requests()) {
        if (request.header("Authorization") != "Bearer second-token")
            continue;
        EXPECT_FALSE(request.body.contains("first-")) << request.path.toStdString() << " " << request.body.toStdString();
    }
    EXPECT_EQ(upsertedWords(pushes().last()), QStringList{QStringLiteral("second")});
    EXPECT_EQ(pushes().last().header("Authorization"), "Bearer second-token");
}

// MARK: - Marks across a restart

TEST_F(SyncManagerTest, MarksLeftAtAQuitArePushedAfterTheNextRunsFirstSync)
{
    const QString settingsPath = m_settingsDir.filePath(QStringLiteral("restart.json"));
    const QUuid modeId = QUuid::createUuid();
    {
        UserDefaults defaults(settingsPath);
        SettingsKeys::syncHasCompletedInitialPush.set(defaults, true);
        SyncManager manager(m_client, m_auth, defaults, &context());
        addWord(QStringLiteral("edited"), std::nullopt, m_clock->now());
        context().save();
        manager.markWordDirty(QStringLiteral("edited"));
        manager.markModeDeleted(modeId);
        m_clock->advance(1s);
    } // quit: the manager goes, the settings are written

    UserDefaults defaults(settingsPath);
    SyncManager manager(m_client, m_auth, defaults, &context());
    EXPECT_EQ(manager.dirtyWords(), QSet<QString>{QStringLiteral("edited")});
    EXPECT_EQ(manager.deletedModeIds(), QSet<QUuid>{modeId});
    const qsizetype before = pushes().size();

    // Restored marks wait for the account: nothing goes before the first sync.
    m_clock->advance(1h);
    EXPECT_EQ(pushes().size(), before);
    run(manager.sync());
    m_clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return pushes().size() == before + 1; }));
    EXPECT_EQ(upsertedWords(pushes().last()), QStringList{QStringLiteral("edited")});
    EXPECT_EQ(texts(body(pushes().last()).value(QStringLiteral("modes")).toObject().value(QStringLiteral("delete"))),
              QStringList{modeId.toString(QUuid::WithoutBraces).toUpper()});
    ASSERT_TRUE(waitUntil([&] { return !requestRunning(); }));
    EXPECT_FALSE(defaults.hasStoredValue(SettingsKeys::syncPendingMarks.key()));
}

} // namespace
