#include "Service/AuthManager.h"

#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/ErrorSink.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vantu;
using vantu::test::FakeResponse;
using vantu::test::FakeService;
using vantu::test::VantuServiceRoutes;
using Key = KeychainManager::Key;

namespace {

class CapturedLog {
public:
    CapturedLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QByteArray(context.category) == "ai.vantu.app.AuthManager")
                s_lines << message;
        });
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }
    static bool contains(const QString& text)
    {
        return std::any_of(s_lines.begin(), s_lines.end(), [&](const QString& l) { return l.contains(text); });
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

QString stateOf(const QUrl& address)
{
    const QUrlQuery query(address);
    if (query.hasQueryItem(QStringLiteral("next")))
        return stateOf(QUrl(query.queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded)));
    return query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
}

// Follows the redirects of the service's pages, as a browser would, to the address that leaves
// for the application; an empty URL when there is none.
QUrl followToTheApplication(QUrl address)
{
    QNetworkAccessManager network;
    for (int hop = 0; hop < 5 && address.scheme() == QLatin1String("http"); ++hop) {
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        if (!vantu::test::waitUntil([&] { return reply->isFinished(); }))
            return {};
        const QByteArray location = reply->rawHeader("Location");
        if (location.isEmpty())
            return {};
        address = address.resolved(QUrl::fromEncoded(location));
    }
    return address.scheme() == QLatin1String("http") ? QUrl() : address;
}

class AuthManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        CrashReporter::setShared(&crashReporter);
        container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")));
        manager.setNeighbours({
            [this] { ++syncCalls; syncOrder << service.requestCount(); },
            [this] { ++resetCalls; },
            [this] { return &container->mainContext(); },
            [this](std::optional<QString> minimum) { minimumVersions << minimum; },
        });
        // The user confirms a callback without a state unless a test says otherwise.
        manager.setUnverifiedSignInConfirmation(
            [this](const std::optional<QString>& email, std::function<void(bool)> answer) {
                askedAbout << email;
                if (answerLater)
                    pendingAnswer = std::move(answer);
                else
                    answer(userConfirms);
            });
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("authStateDidChange"), &observerOwner,
                                                        [this](const Notification&) { ++authChanges; });
        service.route("GET", QStringLiteral("/api/v1/me"),
                      FakeResponse::json(200, R"({"email":"a@b.c","name":"Ann","image":"https://img/a.png"})"));
    }
    void TearDown() override
    {
        ErrorSink::setHandler({});
        CrashReporter::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
    }

    QString stored(Key key) const { return keychain.load(key).value_or(QStringLiteral("<none>")); }
    bool fetchesDone() { return vantu::test::waitUntil([&] { return manager.profileFetchesInFlight() == 0; }); }
    void settle()
    {
        QCoreApplication::processEvents();
        ASSERT_TRUE(fetchesDone());
        QCoreApplication::processEvents();
    }

    QTemporaryDir storeDir;
    QTemporaryDir settingsDir;
    FakeService service;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.keychain")};
    UserDefaults defaults{settingsDir.filePath(QStringLiteral("settings.json"))};
    FakeUrlOpener opener;
    FakeCrashReporter crashReporter;
    vantu::test::ScopedTestClock clock;
    std::unique_ptr<ModelContainer> container;
    AuthManager manager{keychain, defaults};
    QObject observerOwner;
    int authChanges = 0;
    int syncCalls = 0;
    int resetCalls = 0;
    QList<int> syncOrder;
    QList<std::optional<QString>> minimumVersions;
    // The confirmation of a callback without a state: what the user was asked about and answers.
    QList<std::optional<QString>> askedAbout;
    bool userConfirms = true;
    bool answerLater = false;
    std::function<void(bool)> pendingAnswer;
};

} // namespace

TEST(SignInCallback, VerdictsOfTheCallbackAddress)
{
    struct Case {
        const char* address;
        bool accepted;
        std::optional<QString> email;
    };
    const Case cases[] = {
        {"vantu://auth/callback?token=t", true, std::nullopt},
        {"vantu://AUTH/callback?token=t", false, {}},
        {"vantu://auth/callback/?token=t", false, {}},
        {"vantu://auth/Callback?token=t", false, {}},
        {"vantu://auth/callback", false, {}},
        {"vantu://auth/callback?", false, {}},
        {"vantu://auth/callback?email=a@b.c", false, {}},
        {"vantu://auth/callback?token=", false, {}},
        {"vantu://auth/callback?token", false, {}},
        {"vantu://auth/callback?token=&token=second", false, {}},
        {"vantu://auth/callback?email=a%40b.c&token=t", true, QStringLiteral("a@b.c")},
        {"vantu://auth/callback?token=t&email=a+tag@b.c", true, QStringLiteral("a+tag@b.c")},
        {"vantu://auth/callback?token=t&email=", true, QString()},
        {"vantu://auth/callback?token=t&email", true, std::nullopt},
        {"vantu:auth/callback?token=t", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto parsed = parseSignInCallback(QString::fromUtf8(c.address));
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (parsed) {
            EXPECT_EQ(parsed->token, QStringLiteral("t"));
            EXPECT_EQ(parsed->email, c.email);
        }
    }
    EXPECT_EQ(callbackAddressForLog(QStringLiteral("vantu://auth/callback?token=secret")),
              QStringLiteral("vantu://auth/callback"));

    // The token goes into a header as it is: only a bearer token's characters pass.
    const struct {
        const char* token;
        bool accepted;
    } tokens[] = {
        {"eyJhbGciOi.J9-_~+/x==", true},
        {"abc%3D%3D", true},
        {"a%0D%0AX-Injected:%20yes", false},
        {"a%0Ab", false},
        {"a%0Db", false},
        {"a%20b", false},
        {"a b", false},
        {"a%09b", false},
        {"t%C3%A9", false},
        {"%E2%80%A8", false},
        {"a=b", false},
        {"%3D%3D", false},
        {"a,b", false},
    };
    for (const auto& t : tokens) {
        SCOPED_TRACE(t.token);
        EXPECT_EQ(parseSignInCallback(QStringLiteral("vantu://auth/callback?token=") + QString::fromUtf8(t.token)).has_value(),
                  t.accepted);
    }

    // The state is present as soon as the item is, even without a value.
    EXPECT_EQ(parseSignInCallback(QStringLiteral("vantu://auth/callback?token=t"))->state, std::nullopt);
    EXPECT_EQ(parseSignInCallback(QStringLiteral("vantu://auth/callback?token=t&state=s%2D1"))->state, QStringLiteral("s-1"));
    EXPECT_EQ(parseSignInCallback(QStringLiteral("vantu://auth/callback?token=t&state"))->state, QString());
}

TEST_F(AuthManagerTest, SignInOpensTheWebPageWithAStateAndMarksASignInPending)
{
    CapturedLog log;
    manager.signIn(false);
    manager.signIn(true);
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0].adjusted(QUrl::RemoveQuery), service.url(QStringLiteral("/login/app")));
    const QString state = stateOf(opener.opened[0]);
    EXPECT_EQ(state.size(), 43) << "256 random bits in base64url";
    EXPECT_TRUE(VantuAPIClient::isBearerToken(state));
    // While the first sign-in is pending, the second page carries the same state on to the
    // application sign-in page.
    EXPECT_EQ(opener.opened[1].toString(QUrl::FullyEncoded),
              service.baseUrl().toString() + QStringLiteral("/api/auth/clear-session?next=/api/auth/app-signin%3Fstate%3D")
                  + state);
    EXPECT_FALSE(CapturedLog::lines().join(QLatin1Char('\n')).contains(state));

    clock->advance(16min);
    manager.signIn();
    const QString next = stateOf(opener.opened.last());
    EXPECT_EQ(next.size(), 43);
    EXPECT_NE(next, state);
}

TEST_F(AuthManagerTest, ACallbackWithAStateMustCarryThePendingOneWhichItThenSpends)
{
    CapturedLog log;
    manager.signIn();
    const QString state = stateOf(opener.opened.last());
    for (const char* forged : {"vantu://auth/callback?token=evil&email=evil%40x.y&state=wrong",
                               "vantu://auth/callback?token=evil&state=", "vantu://auth/callback?token=evil&state"}) {
        SCOPED_TRACE(forged);
        manager.handleCallback(QString::fromUtf8(forged));
        EXPECT_FALSE(manager.isAuthenticated());
    }
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("<none>"));
    EXPECT_EQ(authChanges, 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Refused a sign-in callback whose state does not match")));

    // The user's own callback still goes through, once.
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=mine&email=a%40b.c&state=") + state);
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    EXPECT_FALSE(CapturedLog::contains(QStringLiteral("unverified")));
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=again&state=") + state);
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=again"));
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    EXPECT_EQ(authChanges, 1);
    settle();

    // A service that does not echo the state: accepted once the user confirms it, and logged so.
    EXPECT_TRUE(askedAbout.isEmpty()) << "a callback with a state needs no confirmation";
    manager.signIn();
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=plain&email=a%40b.c"));
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("plain"));
    EXPECT_EQ(askedAbout, (QList<std::optional<QString>>{QStringLiteral("a@b.c")}));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("The sign-in callback carries no state: accepted after the user confirmed it")));
    settle();
}

// Another program opens a callback address of its own while the user's sign-in is pending: without
// the user's confirmation it signs nobody in and leaves the sign-in pending for the user's own.
TEST_F(AuthManagerTest, AStatelessCallbackFromAnotherProgramNeedsTheUsersConfirmation)
{
    CapturedLog log;
    manager.signIn();
    const QString state = stateOf(opener.opened.last());
    userConfirms = false;
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=ATTACKER-TOKEN&email=attacker%40x.y"));
    EXPECT_EQ(askedAbout, (QList<std::optional<QString>>{QStringLiteral("attacker@x.y")}));
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("<none>"));
    EXPECT_EQ(authChanges, 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("The user declined a sign-in callback without a state")));

    // The user's own callback then signs in, without a question.
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=mine&email=a%40b.c&state=") + state);
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    EXPECT_EQ(manager.userEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(askedAbout.size(), 1);
    settle();

    // Without a sign-in pending, a callback without a state is refused without asking; and with no
    // way to ask the user, it is refused too.
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=ATTACKER-TOKEN&email=attacker%40x.y"));
    EXPECT_EQ(askedAbout.size(), 1);
    manager.signIn();
    manager.setUnverifiedSignInConfirmation({});
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=ATTACKER-TOKEN&email=attacker%40x.y"));
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    EXPECT_EQ(askedAbout.size(), 1);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Refused a sign-in callback without a state: nobody can confirm it")));
    EXPECT_FALSE(CapturedLog::lines().join(QLatin1Char('\n')).contains(QStringLiteral("ATTACKER-TOKEN")));
}

// What the user is asked about, and an answer that comes while the dialog is open: only the sign-in
// still pending is finished, once.
TEST_F(AuthManagerTest, TheConfirmationNamesTheAccountAndItsAnswerFinishesOnlyAPendingSignIn)
{
    struct Case {
        const char* name;
        const char* callback;
        std::optional<QString> asked;
    };
    const Case cases[] = {
        {"with an e-mail", "vantu://auth/callback?token=t1&email=user%40example.com", QStringLiteral("user@example.com")},
        {"without an e-mail", "vantu://auth/callback?token=t1", std::nullopt},
        {"with an empty e-mail", "vantu://auth/callback?token=t1&email=", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        askedAbout.clear();
        answerLater = true;
        manager.signIn();
        manager.handleCallback(QString::fromUtf8(c.callback));
        ASSERT_EQ(askedAbout, QList<std::optional<QString>>{c.asked});
        EXPECT_FALSE(manager.isAuthenticated()) << "signed in before the user answered";
        // A second one while the question is open is refused without another question.
        manager.handleCallback(QStringLiteral("vantu://auth/callback?token=t2&email=other%40x.y"));
        EXPECT_EQ(askedAbout.size(), 1);
        ASSERT_TRUE(pendingAnswer);
        std::exchange(pendingAnswer, {})(true);
        EXPECT_TRUE(manager.isAuthenticated());
        EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("t1"));
        settle();
        manager.signOut();
        QCoreApplication::processEvents();
    }

    // The user's own callback arrives while the question is open: the late "yes" finishes nothing.
    manager.signIn();
    const QString state = stateOf(opener.opened.last());
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=forged&email=attacker%40x.y"));
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=mine&state=") + state);
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    ASSERT_TRUE(pendingAnswer);
    std::exchange(pendingAnswer, {})(true);
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("mine"));
    settle();
}

TEST_F(AuthManagerTest, TheServicesSignInPagesHandTheStateBackAndSignIn)
{
    VantuServiceRoutes routes;
    routes.token = "page-token";
    routes.installOn(service);
    for (bool switchAccount : {false, true}) {
        SCOPED_TRACE(switchAccount ? "switching accounts" : "signing in");
        manager.signIn(switchAccount);
        const QUrl callback = followToTheApplication(opener.opened.last());
        ASSERT_EQ(callback.scheme(), QStringLiteral("vantu"));
        EXPECT_FALSE(stateOf(callback).isEmpty());
        CapturedLog log;
        manager.handleCallback(callback.toString(QUrl::FullyEncoded));
        EXPECT_TRUE(manager.isAuthenticated());
        EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("page-token"));
        EXPECT_EQ(manager.userEmail(), QStringLiteral("user@example.com"));
        EXPECT_FALSE(CapturedLog::contains(QStringLiteral("unverified")));
        EXPECT_FALSE(CapturedLog::contains(QStringLiteral("Refused")));
        settle();
        manager.signOut();
    }
}

TEST_F(AuthManagerTest, ATokenThatCouldBreakAHeaderIsRefusedBeforeAnyRequest)
{
    CapturedLog log;
    manager.signIn();
    const QString state = stateOf(opener.opened.last());
    for (const char* token : {"tok%0D%0AX-Injected:%20yes", "tok%0Aen", "tok%20en", "t%C3%B6ken"}) {
        SCOPED_TRACE(token);
        manager.handleCallback(QStringLiteral("vantu://auth/callback?token=%1&state=%2").arg(QString::fromUtf8(token), state));
        EXPECT_FALSE(manager.isAuthenticated());
    }
    EXPECT_EQ(secrets.itemCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Invalid callback URL: vantu://auth/callback")));

    // A token stored by an older version that let such a token through never reaches the wire.
    keychain.save(QStringLiteral("tok\r\nX-Injected: yes"), Key::jwtToken);
    manager.refreshProfile();
    settle();
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Failed to fetch profile: the stored token is not a bearer token")));
}

TEST_F(AuthManagerTest, ACallbackWithoutAPendingSignInIsRejected)
{
    CapturedLog log;
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=forged&email=evil@x.y"));
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("<none>"));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Invalid callback URL: vantu://auth/callback")));
    EXPECT_FALSE(CapturedLog::lines().join(QLatin1Char('\n')).contains(QStringLiteral("forged")));

    // A sign-in started more than 15 minutes ago no longer counts.
    manager.signIn();
    clock->advance(16min);
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=late"));
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_EQ(authChanges, 0);
}

TEST_F(AuthManagerTest, AnAcceptedCallbackSignsInFetchesTheProfileThenSyncs)
{
    CapturedLog log;
    auto& context = container->mainContext();
    auto orphan = std::make_shared<DictationRecord>(QStringLiteral("hello"), QStringLiteral("Hello."), 1.0, 6);
    context.insert(orphan);
    auto owned = std::make_shared<DictationRecord>(QStringLiteral("hi"), QStringLiteral("Hi."), 1.0, 3, std::nullopt,
                                                   std::nullopt, std::nullopt, std::nullopt, QStringLiteral("someone@else"));
    context.insert(owned);
    context.save();

    manager.signIn();
    QSignalSpy authenticated(&manager, &AuthManager::isAuthenticatedChanged);
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=tok-1&email=a%40b.c"));
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_EQ(authenticated.count(), 1);
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("tok-1"));
    EXPECT_EQ(stored(Key::userEmail), QStringLiteral("a@b.c"));
    EXPECT_EQ(manager.userEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(authChanges, 1);
    EXPECT_EQ(orphan->userEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(owned->userEmail(), QStringLiteral("someone@else"));
    ASSERT_TRUE(crashReporter.user());
    EXPECT_EQ(crashReporter.user()->email, QStringLiteral("a@b.c"));

    ASSERT_TRUE(service.waitForRequests(1));
    settle();
    const auto request = service.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.path, QStringLiteral("/api/v1/me"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-1"));
    for (const auto& header : request.headers)
        EXPECT_FALSE(header.first.toLower().startsWith("x-")) << header.first.constData();
    EXPECT_EQ(manager.userName(), QStringLiteral("Ann"));
    EXPECT_EQ(stored(Key::userImage), QStringLiteral("https://img/a.png"));
    EXPECT_TRUE(manager.profileFetchedAt().has_value());
    ASSERT_TRUE(vantu::test::waitUntil([&] { return syncCalls == 1; }));
    EXPECT_EQ(syncOrder, QList<int>{1});  // after the profile request
    EXPECT_EQ(minimumVersions, (QList<std::optional<QString>>{std::nullopt}));
    EXPECT_FALSE(CapturedLog::lines().join(QLatin1Char('\n')).contains(QStringLiteral("tok-1")));

    // The pending sign-in was used up: replaying the address does nothing.
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=tok-2&email=a%40b.c"));
    EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("tok-1"));
}

TEST_F(AuthManagerTest, ACallbackForAnotherAccountForgetsTheCachedProfileFirst)
{
    keychain.save(QStringLiteral("old-token"), Key::jwtToken);
    keychain.save(QStringLiteral("old@x.y"), Key::userEmail);
    keychain.save(QStringLiteral("Old Name"), Key::userName);
    manager.restoreSession();
    service.route("GET", QStringLiteral("/api/v1/me"), FakeResponse::empty(500));
    settle();

    manager.signIn();
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=new-token"));
    EXPECT_EQ(manager.userEmail(), std::nullopt);
    EXPECT_EQ(manager.userName(), std::nullopt);
    EXPECT_EQ(stored(Key::userEmail), QStringLiteral("<none>"));
    EXPECT_EQ(stored(Key::userName), QStringLiteral("<none>"));
    settle();
    // The failed profile fetch leaves no owner behind for new records.
    EXPECT_EQ(manager.userEmail(), std::nullopt);
}

TEST_F(AuthManagerTest, ACallbackForAnotherKnownAccountResetsSyncAndClearsSyncedRowsFirst)
{
    struct Case {
        const char* name;
        const char* storedEmail; // null: none stored
        const char* callback;
        bool clears;
    };
    const Case cases[] = {
        {"another e-mail", "old@x.y", "vantu://auth/callback?token=t2&email=new%40x.y", true},
        {"the same e-mail", "old@x.y", "vantu://auth/callback?token=t2&email=old%40x.y", false},
        {"no e-mail in the callback", "old@x.y", "vantu://auth/callback?token=t2", false},
        {"none stored", nullptr, "vantu://auth/callback?token=t2&email=new%40x.y", false},
    };
    auto& context = container->mainContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.removeAll<DictionaryWord>();
        context.removeAll<DictationRecord>();
        context.insert(std::make_shared<DictionaryWord>(QStringLiteral("Vantu"), std::nullopt, false));
        context.insert(std::make_shared<DictationRecord>(QStringLiteral("a"), QStringLiteral("A."), 1.0, 2, std::nullopt,
                                                         std::nullopt, std::nullopt, std::nullopt, QStringLiteral("old@x.y")));
        context.save();
        keychain.save(QStringLiteral("t1"), Key::jwtToken);
        if (c.storedEmail)
            keychain.save(QString::fromUtf8(c.storedEmail), Key::userEmail);
        else
            keychain.remove(Key::userEmail);
        resetCalls = 0;

        manager.signIn();
        // The reset and the clean-up are done when the new account is signed in, before any sync.
        QObject::connect(&manager, &AuthManager::isAuthenticatedChanged, &observerOwner, [&] {
            EXPECT_EQ(resetCalls, c.clears ? 1 : 0);
            EXPECT_EQ(context.fetchCount<DictionaryWord>(), c.clears ? 0 : 1);
        });
        manager.handleCallback(QString::fromUtf8(c.callback));
        QObject::disconnect(&manager, &AuthManager::isAuthenticatedChanged, &observerOwner, nullptr);
        EXPECT_TRUE(manager.isAuthenticated());
        EXPECT_EQ(stored(Key::jwtToken), QStringLiteral("t2"));
        EXPECT_EQ(resetCalls, c.clears ? 1 : 0);
        EXPECT_EQ(context.fetchCount<DictionaryWord>(), c.clears ? 0 : 1);
        EXPECT_EQ(context.fetchCount<DictationRecord>(), 1); // history stays
        settle();
        manager.signOut();
        QCoreApplication::processEvents();
    }
}

TEST_F(AuthManagerTest, AFailedKeychainSaveLeavesTheStateAsItWas)
{
    CapturedLog log;
    manager.signIn();
    secrets.failWrites(SecretStore::failed);
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=t&email=a%40b.c"));
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_EQ(authChanges, 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Failed to save JWT token: ")));
}

TEST_F(AuthManagerTest, ProfileAnswers)
{
    keychain.save(QStringLiteral("tok"), Key::jwtToken);
    keychain.save(QStringLiteral("Kept Name"), Key::userName);
    manager.restoreSession();  // no e-mail stored: fetches the profile
    service.route("GET", QStringLiteral("/api/v1/me"),
                  FakeResponse::json(200, R"({"email":"a@b.c","name":"","minimumAppVersion":3})"));
    settle();
    EXPECT_EQ(manager.userName(), QStringLiteral("Kept Name"));
    EXPECT_EQ(stored(Key::userName), QStringLiteral("Kept Name"));
    EXPECT_EQ(manager.userEmail(), QStringLiteral("a@b.c"));
    EXPECT_EQ(minimumVersions, (QList<std::optional<QString>>{std::nullopt}));
    const auto fetchedAt = manager.profileFetchedAt();
    ASSERT_TRUE(fetchedAt);

    service.route("GET", QStringLiteral("/api/v1/me"), FakeResponse::json(200, R"({"minimumAppVersion":"2.0.1"})"));
    clock->advance(299s);
    manager.refreshProfileIfStale();
    settle();
    EXPECT_EQ(service.requestCount(), 1);
    clock->advance(1s);
    manager.refreshProfileIfStale();
    settle();
    EXPECT_EQ(service.requestCount(), 2);
    EXPECT_EQ(minimumVersions.last(), QStringLiteral("2.0.1"));

    CapturedLog log;
    const auto before = manager.profileFetchedAt();
    service.route("GET", QStringLiteral("/api/v1/me"), FakeResponse::empty(500));
    clock->advance(400s);
    manager.refreshProfileIfStale();
    settle();
    EXPECT_EQ(manager.profileFetchedAt(), before);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Failed to fetch profile: HTTP 500")));

    // A forced refresh clears the stamp first; its failure leaves it empty.
    manager.refreshProfile();
    EXPECT_FALSE(manager.profileFetchedAt());
    settle();
    EXPECT_FALSE(manager.profileFetchedAt());
}

TEST_F(AuthManagerTest, A401SignsOutAndClearsSyncedDataButKeepsHistory)
{
    auto& context = container->mainContext();
    context.insert(std::make_shared<DictationRecord>(QStringLiteral("a"), QStringLiteral("A."), 1.0, 2, std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt, QStringLiteral("a@b.c")));
    context.insert(std::make_shared<DictionaryWord>(QStringLiteral("Vantu"), std::nullopt, false));
    context.insert(std::make_shared<DictationMode>(QStringLiteral("Mail"), QStringLiteral("Formal.")));
    context.insert(std::make_shared<DictionaryCategoryMeta>(QStringLiteral("技術"), std::nullopt, QStringLiteral("folder")));
    context.save();

    keychain.save(QStringLiteral("tok"), Key::jwtToken);
    keychain.save(QStringLiteral("a@b.c"), Key::userEmail);
    keychain.save(QStringLiteral("Ann"), Key::userName);
    keychain.save(QStringLiteral("https://img"), Key::userImage);
    manager.restoreSession();
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_EQ(authChanges, 0);  // a restore posts nothing

    CapturedLog log;
    service.route("GET", QStringLiteral("/api/v1/me"), FakeResponse::empty(401));
    manager.refreshProfile();
    settle();
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_EQ(authChanges, 1);
    EXPECT_EQ(resetCalls, 1);
    EXPECT_EQ(secrets.itemCount(), 0);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Token invalid (401), signing out")));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Signed out")));
    ASSERT_EQ(crashReporter.userChanges().size(), 2);
    EXPECT_FALSE(crashReporter.userChanges().last());

    ASSERT_TRUE(vantu::test::waitUntil([&] { return context.fetchCount<DictionaryWord>() == 0; }));
    EXPECT_EQ(context.fetchCount<DictationMode>(), 0);
    EXPECT_EQ(context.fetchCount<DictionaryCategoryMeta>(), 0);
    EXPECT_EQ(context.fetchCount<DictationRecord>(), 1);
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Cleared local synced data (dictionary, modes, categories)")));
}

TEST_F(AuthManagerTest, AProfileAnswerForASignedOutTokenIsIgnored)
{
    keychain.save(QStringLiteral("tok"), Key::jwtToken);
    manager.restoreSession();
    service.route("GET", QStringLiteral("/api/v1/me"),
                  FakeResponse::json(200, R"({"email":"late@x.y","name":"Late"})").withDelay(5s));
    ASSERT_TRUE(service.waitForRequests(1));
    manager.signOut();
    clock->advance(5s);
    settle();
    EXPECT_EQ(manager.userEmail(), std::nullopt);
    EXPECT_EQ(stored(Key::userEmail), QStringLiteral("<none>"));
    EXPECT_FALSE(manager.profileFetchedAt());
}

TEST_F(AuthManagerTest, RestoreAtLaunch)
{
    CapturedLog log;
    keychain.save(QString(), Key::jwtToken);
    manager.restoreSession();
    EXPECT_FALSE(manager.isAuthenticated());
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("No saved session")));
    QCoreApplication::processEvents();
    EXPECT_EQ(syncCalls, 0);

    keychain.save(QStringLiteral("tok"), Key::jwtToken);
    keychain.save(QStringLiteral("a@b.c"), Key::userEmail);
    manager.restoreSession();
    EXPECT_TRUE(manager.isAuthenticated());
    EXPECT_EQ(manager.userEmail(), QStringLiteral("a@b.c"));
    settle();
    EXPECT_EQ(service.requestCount(), 0);  // the e-mail is known: no profile fetch
    EXPECT_EQ(syncCalls, 1);
    EXPECT_EQ(authChanges, 0);
}

TEST(AuthManagerLifetime, DestroyingItEndsAProfileRequestInFlightAndChangesNothing)
{
    FakeService service;
    ASSERT_TRUE(service.start());
    service.route("GET", QStringLiteral("/api/v1/me"), FakeResponse::hang());
    qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
    QTemporaryDir settingsDir;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.keychain")};
    UserDefaults defaults{settingsDir.filePath(QStringLiteral("settings.json"))};
    keychain.save(QStringLiteral("tok"), Key::jwtToken);
    int syncCalls = 0;
    auto manager = std::make_unique<AuthManager>(keychain, defaults);
    manager->setNeighbours({[&] { ++syncCalls; }, {}, {}, {}});

    auto outcome = std::make_shared<vantu::test::Outcome<void>>();
    (void)vantu::test::collect(manager->fetchProfile(QStringLiteral("tok")), outcome);
    ASSERT_TRUE(service.waitForRequests(1));
    manager.reset();
    EXPECT_TRUE(vantu::test::waitUntil([&] { return outcome->done; })) << "the profile request's awaiter never resumed";
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("tok"));
    EXPECT_FALSE(keychain.load(Key::userEmail).has_value());
    EXPECT_TRUE(vantu::test::waitUntil([&] { return service.openConnectionCount() == 0; }));

    // The fetch a sign-in starts on its own: gone with its manager, it starts no sync afterwards.
    FakeUrlOpener opener;
    CapturedLog log;
    manager = std::make_unique<AuthManager>(keychain, defaults);
    manager->setNeighbours({[&] { ++syncCalls; }, {}, {}, {}});
    manager->signIn();
    manager->handleCallback(QStringLiteral("vantu://auth/callback?token=tok-2&email=a%40b.c&state=")
                            + stateOf(opener.opened.last()));
    ASSERT_TRUE(service.waitForRequests(2));
    manager.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(syncCalls, 0);
    EXPECT_FALSE(keychain.load(Key::userName).has_value());
    EXPECT_FALSE(CapturedLog::contains(QStringLiteral("Failed to fetch profile"))) << CapturedLog::lines().join(u'\n').toStdString();
    EXPECT_TRUE(vantu::test::waitUntil([&] { return service.openConnectionCount() == 0; }));
    qunsetenv("VANTU_API_BASE_URL");
}

TEST_F(AuthManagerTest, AFailureInTheBackgroundProfileFetchIsLoggedAndReported)
{
    // The sync that follows the sign-in's profile fetch throws: nobody awaits that task, so the
    // failure must reach the log and the crash reporter instead of vanishing with it.
    CrashReporter::installErrorSink();
    manager.setNeighbours({
        [] { throw std::runtime_error("sync exploded"); },
        [] {},
        [this] { return &container->mainContext(); },
        [](std::optional<QString>) {},
    });
    CapturedLog log;
    manager.signIn();
    manager.handleCallback(QStringLiteral("vantu://auth/callback?token=tok-1&email=a%40b.c"));
    settle();

    ASSERT_TRUE(vantu::test::waitUntil([&] { return !crashReporter.capturedErrors().isEmpty(); }));
    const auto captured = crashReporter.capturedErrors();
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first().description, QStringLiteral("sync exploded"));
    EXPECT_EQ(captured.first().context.value(QStringLiteral("name")).toString(), QStringLiteral("AuthManager.profileFetch"));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("Task AuthManager.profileFetch failed: sync exploded")));
    // The profile itself was applied before the failure.
    EXPECT_EQ(manager.userName(), QStringLiteral("Ann"));
}
