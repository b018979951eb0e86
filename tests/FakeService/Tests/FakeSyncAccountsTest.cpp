// The sync peer with memory on its own: what it takes from a push, what it answers to a pull, how
// it reads the "since" cursor, and that its answers satisfy the client's strict decoder.
#include "FakeService/FakeSyncAccounts.h"
#include "Service/DecodingError.h"
#include "Service/SyncMessages.h"
#include "Support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString modeId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

class FakeSyncAccountsTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer.addAccount(QStringLiteral("x"), {"x-1", "x-2"});
        peer.addAccount(QStringLiteral("y"), {"y-1"});
    }

    static RecordedRequest request(const QByteArray& method, const QByteArray& token, const QByteArray& body = {},
                                   const QByteArray& rawQuery = {})
    {
        RecordedRequest request;
        request.method = method;
        request.path = method == "POST" ? QStringLiteral("/api/v1/sync/push") : QStringLiteral("/api/v1/sync/pull");
        request.rawQuery = rawQuery;
        request.rawTarget = request.path.toUtf8() + (rawQuery.isEmpty() ? QByteArray() : "?" + rawQuery);
        if (!token.isEmpty())
            request.headers.append({"Authorization", "Bearer " + token});
        request.body = body;
        return request;
    }

    FakeResponse push(const QByteArray& token, const QByteArray& body) { return peer.answerPush(request("POST", token, body)); }
    FakeResponse pull(const QByteArray& token, const QByteArray& rawQuery = {})
    {
        return peer.answerPull(request("GET", token, {}, rawQuery));
    }
    static QJsonObject json(const FakeResponse& response) { return QJsonDocument::fromJson(response.body).object(); }
    // The "since" query item as the service client writes it: every reserved character escaped.
    static QByteArray since(const QString& cursor) { return "since=" + QUrl::toPercentEncoding(cursor); }

    static QByteArray wordPush(const char* word, const char* updatedAt)
    {
        return QStringLiteral(R"({"dictionary":{"upsert":[{"word":"%1","category":null,"updatedAt":"%2"}]}})")
            .arg(QLatin1String(word), QLatin1String(updatedAt))
            .toUtf8();
    }

    ScopedTestClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc())};
    FakeSyncAccounts peer;
};

TEST_F(FakeSyncAccountsTest, APullSinceTheCursorOfAPushGivesOnlyLaterChangesAndTheCursorNeedsFullEscaping)
{
    ASSERT_EQ(push("x-1", wordPush("early", "2026-03-01T11:00:00.000Z")).status, 200);
    const QString cursor = json(pull("x-1")).value(QStringLiteral("serverTime")).toString();
    for (const char* character : {"+", "&", "=", " "})
        EXPECT_TRUE(cursor.contains(QLatin1String(character))) << cursor.toStdString();
    ASSERT_EQ(push("x-2", wordPush("late", "2026-03-01T11:30:00.000Z")).status, 200);

    const FakeResponse later = pull("x-1", since(cursor));
    ASSERT_EQ(later.status, 200) << later.body.toStdString();
    const QJsonArray words = json(later).value(QStringLiteral("dictionary")).toArray();
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first().toObject().value(QStringLiteral("word")).toString(), QStringLiteral("late"));
    EXPECT_TRUE(peer.rejections().isEmpty());

    // A cursor that is not escaped, or only in part, or another account's, is refused.
    QByteArray plusLeft = since(cursor);
    plusLeft.replace("%2B", "+");
    const QList<QByteArray> refused{"since=" + cursor.toUtf8(), plusLeft,
                                    "since=" + QUrl::toPercentEncoding(cursor).replace("acct%3Dx", "acct%3Dy"),
                                    "since=" + QUrl::toPercentEncoding(cursor, "&=")};
    for (const QByteArray& query : refused)
        EXPECT_EQ(pull("x-1", query).status, 400) << query.toStdString();
    EXPECT_EQ(pull("y-1", since(cursor)).status, 400) << "another account's cursor";
    EXPECT_EQ(peer.rejections().size(), refused.size() + 1);
}

TEST_F(FakeSyncAccountsTest, APushThatBreaksTheMemberRulesIsRefusedWholeAndRecorded)
{
    const QString mode = QStringLiteral(
        R"({"clientId":"%1","name":"n","customInstructions":"","languageCode":"zh-TW","isDefault":false,)"
        R"("isEnabled":true,"sortOrder":0,"iconName":"text.bubble","appBindings":[],"urlBindings":[],)"
        R"("updatedAt":"2026-03-01T11:00:00.000Z"%2})");
    const auto modes = [&](const QString& id, const QString& extra = {}) {
        return QStringLiteral(R"({"modes":{"upsert":[%1]}})").arg(mode.arg(id, extra)).toUtf8();
    };
    struct Case {
        const char* what;
        QByteArray body;
    };
    const QList<Case> cases{
        {"a word without its category member", R"({"dictionary":{"upsert":[{"word":"w","updatedAt":"2026-03-01T11:00:00.000Z"}]}})"},
        {"a category without originalName",
         R"({"dictionary":{"categories":[{"name":"c","icon":"star","updatedAt":"2026-03-01T11:00:00.000Z"}]}})"},
        {"a time without milliseconds", wordPush("w", "2026-03-01T11:00:00Z")},
        {"a time in local form", wordPush("w", "2026-03-01T08:00:00.000-03:00")},
        {"a lower-case mode id", modes(modeId.toLower())},
        {"a mode id without hyphens", modes(QString(modeId).remove(u'-'))},
        {"an output language written as null", modes(modeId, QStringLiteral(R"(,"outputLanguage":null)"))},
        {"a sort order that is not an integer", modes(modeId).replace(R"("sortOrder":0)", R"("sortOrder":1.5)")},
        {"a mode without its application bindings", modes(modeId).replace(R"("appBindings":[],)", "")},
        {"a binding with the local spelling", modes(modeId).replace(R"("appBindings":[])",
                                                                     R"("appBindings":[{"bundleID":"a","displayName":"A"}])")},
        {"a lower-case mode deletion", QStringLiteral(R"({"modes":{"delete":["%1"]}})").arg(modeId.toLower()).toUtf8()},
        {"an absent part written as null", R"({"dictionary":null})"},
        {"an absent list written as null", R"({"dictionary":{"delete":null}})"},
        {"a member the body does not have", R"({"version":1})"},
        {"a preference value that is not a text", R"({"preferences":[{"key":"speechLanguage","value":1,"updatedAt":"2026-03-01T11:00:00.000Z"}]})"},
        {"a valid word beside a broken one", R"({"dictionary":{"upsert":[{"word":"ok","category":null,"updatedAt":"2026-03-01T11:00:00.000Z"},{"word":"w","category":1,"updatedAt":"2026-03-01T11:00:00.000Z"}]}})"},
    };
    for (const Case& each : cases) {
        const FakeResponse answer = push("x-1", each.body);
        EXPECT_EQ(answer.status, 400) << each.what;
        EXPECT_FALSE(json(answer).value(QStringLiteral("error")).toString().isEmpty()) << each.what;
    }
    EXPECT_EQ(peer.rejections().size(), cases.size());
    EXPECT_EQ(peer.account(QStringLiteral("x")), FakeSyncAccounts::Account{}) << "a refused push changed the account";

    // The rules let the client's own forms through: null for none, the output language left out,
    // an empty push.
    for (const QByteArray& body : {modes(modeId), modes(modeId, QStringLiteral(R"(,"outputLanguage":"en-US")")),
                                   wordPush("w", "2026-03-01T11:00:00.000Z"), QByteArray("{}")})
        EXPECT_EQ(push("x-1", body).status, 200) << body.toStdString();
    EXPECT_EQ(peer.rejections().size(), cases.size());
}

TEST_F(FakeSyncAccountsTest, UpsertsTombstonesAndRevivalsFollowTheTimeTexts)
{
    const auto state = [&](const char* word) {
        const std::optional<FakeSyncAccounts::Entry> entry = peer.word(QStringLiteral("x"), QLatin1String(word));
        if (!entry)
            return QStringLiteral("none");
        return (entry->isDeleted ? QStringLiteral("deleted ") : QStringLiteral("live ")) + entry->updatedAt;
    };
    const auto remove = [&](const char* word) {
        return push("x-1", QStringLiteral(R"({"dictionary":{"delete":["%1"]}})").arg(QLatin1String(word)).toUtf8());
    };
    const QString arrival = QStringLiteral("2026-03-01T12:00:00.000Z"); // the clock's time

    // Live entries: an older text is dropped, an equal or newer one taken.
    push("x-1", wordPush("live", "2026-03-01T11:00:00.000Z"));
    push("x-2", wordPush("live", "2026-03-01T10:00:00.000Z"));
    EXPECT_EQ(state("live"), QStringLiteral("live 2026-03-01T11:00:00.000Z"));
    const qint64 before = peer.account(QStringLiteral("x")).sequence;
    push("x-2", wordPush("live", "2026-03-01T11:00:00.000Z"));
    EXPECT_EQ(peer.account(QStringLiteral("x")).sequence, before + 1) << "an equal time is taken";

    // A deletion is stamped with the arrival time, whatever the entry's time, and known or not.
    push("x-1", wordPush("gone", "2026-03-01T13:00:00.000Z"));
    remove("gone");
    remove("never");
    EXPECT_EQ(state("gone"), QStringLiteral("deleted ") + arrival);
    EXPECT_EQ(state("never"), QStringLiteral("deleted ") + arrival);

    // A tombstone comes back only with a greater time.
    push("x-2", wordPush("gone", "2026-03-01T11:59:59.999Z"));
    push("x-2", wordPush("gone", "2026-03-01T12:00:00.000Z"));
    EXPECT_EQ(state("gone"), QStringLiteral("deleted ") + arrival);
    push("x-2", wordPush("gone", "2026-03-01T12:00:00.001Z"));
    EXPECT_EQ(state("gone"), QStringLiteral("live 2026-03-01T12:00:00.001Z"));

    // Upserts and deletion of one key in one push end deleted.
    push("x-1", QByteArray(R"({"dictionary":{"upsert":[{"word":"both","category":null,"updatedAt":"2026-03-01T13:00:00.000Z"}],"delete":["both"]}})"));
    EXPECT_EQ(state("both"), QStringLiteral("deleted ") + arrival);

    // Modes match their ids without regard to case and keep the id as first sent.
    const QString upper = QStringLiteral(
        R"({"modes":{"upsert":[{"clientId":"%1","name":"%2","customInstructions":"","languageCode":"zh-TW",)"
        R"("isDefault":false,"isEnabled":true,"sortOrder":0,"iconName":"text.bubble","appBindings":[],)"
        R"("urlBindings":[],"updatedAt":"%3"}]}})");
    push("x-1", upper.arg(modeId, QStringLiteral("first"), QStringLiteral("2026-03-01T11:00:00.000Z")).toUtf8());
    push("x-1", upper.arg(modeId, QStringLiteral("second"), QStringLiteral("2026-03-01T11:00:01.000Z")).toUtf8());
    ASSERT_EQ(peer.account(QStringLiteral("x")).modes.size(), 1);
    EXPECT_EQ(peer.mode(QStringLiteral("x"), modeId.toLower())->json.value(QStringLiteral("name")).toString(),
              QStringLiteral("second"));

    // Nothing of it reached the other account.
    EXPECT_EQ(peer.account(QStringLiteral("y")), FakeSyncAccounts::Account{});
    EXPECT_TRUE(peer.rejections().isEmpty());
}

TEST_F(FakeSyncAccountsTest, APulledTombstoneOfEachKindDecodesWithTheClientsStrictDecoder)
{
    const QByteArray mode = QStringLiteral(
        R"({"modes":{"upsert":[{"clientId":"%1","name":"Mail","customInstructions":"Be formal.","languageCode":"en-US",)"
        R"("outputLanguage":"en-US","isDefault":true,"isEnabled":false,"sortOrder":3,"iconName":"envelope",)"
        R"("appBindings":[{"bundleId":"org.example.mail","displayName":"Mail"}],"urlBindings":[{"pattern":"mail.example.com"}],)"
        R"("updatedAt":"2026-03-01T11:00:00.000Z"}]}})").arg(modeId).toUtf8();
    ASSERT_EQ(push("x-1", mode).status, 200);
    const QByteArray deletions = QStringLiteral(
        R"({"modes":{"delete":["%1","00000000-0000-0000-0000-00000000000A"]},"dictionary":{"delete":["w"],"deleteCategories":["c"]}})")
        .arg(modeId).toUtf8();
    ASSERT_EQ(push("x-1", deletions).status, 200);

    const FakeResponse answer = pull("x-2");
    SyncPullResponse response;
    ASSERT_NO_THROW(response = SyncPullResponse::decode(answer.body)) << answer.body.toStdString();
    ASSERT_EQ(response.modes.size(), 2);
    const SyncModePull& known = response.modes.first();
    EXPECT_TRUE(known.isDeleted);
    EXPECT_EQ(known.clientId, modeId);
    EXPECT_EQ(known.name, QStringLiteral("Mail")) << "a tombstone keeps its last fields";
    EXPECT_EQ(known.sortOrder, 3);
    EXPECT_EQ(known.appBindings, (QList<SyncAppBindingPull>{{QStringLiteral("org.example.mail"), QStringLiteral("Mail")}}));
    EXPECT_EQ(known.updatedAt, QStringLiteral("2026-03-01T12:00:00.000Z"));
    EXPECT_TRUE(response.modes.last().isDeleted);
    ASSERT_EQ(response.dictionary.size(), 1);
    EXPECT_TRUE(response.dictionary.first().isDeleted);
    ASSERT_EQ(response.dictionaryCategories.size(), 1);
    EXPECT_TRUE(response.dictionaryCategories.first().isDeleted);
}

TEST_F(FakeSyncAccountsTest, PreferencesComeBackUnderThePlatformKeyAfterTheSwitch)
{
    push("x-1", QByteArray(R"({"preferences":[{"key":"speechLanguage","value":"\"ja-JP\"","updatedAt":"2026-03-01T11:00:00.000Z"}]})"));
    const auto pulledKey = [&] {
        return json(pull("x-1")).value(QStringLiteral("preferences")).toArray().first().toObject().value(QStringLiteral("key")).toString();
    };
    EXPECT_EQ(pulledKey(), QStringLiteral("speechLanguage"));
    peer.setPreferencesUnderPlatformKey(true);
    EXPECT_EQ(pulledKey(), QStringLiteral("speechLanguage:macos"));
    EXPECT_EQ(peer.preference(QStringLiteral("x"), QStringLiteral("speechLanguage"))->json.value(QStringLiteral("value")),
              QStringLiteral("\"ja-JP\""));
}

TEST_F(FakeSyncAccountsTest, OnlyTheAccountsTokensAreAnsweredAndEveryCallIsCountedPerToken)
{
    EXPECT_EQ(push("x-1", wordPush("w", "2026-03-01T11:00:00.000Z")).status, 200);
    EXPECT_EQ(pull("stranger").status, 401);
    EXPECT_EQ(push("", wordPush("w", "2026-03-01T11:00:00.000Z")).status, 401);
    EXPECT_EQ(pull("x-2").status, 200);
    EXPECT_EQ(peer.requestCount("x-1"), 1);
    EXPECT_EQ(peer.requestCount("x-2"), 1);
    EXPECT_EQ(peer.requestCount("stranger"), 1);
    EXPECT_EQ(peer.requestCount(""), 1);
    EXPECT_EQ(peer.account(QStringLiteral("x")).words.size(), 1) << "a refused token changed the account";

    // A hold delays or hangs only the next reply of its kind.
    peer.holdNext(FakeSyncAccounts::Call::pull, 5s);
    peer.holdNext(FakeSyncAccounts::Call::push);
    EXPECT_EQ(pull("x-1").delay, 5s);
    EXPECT_EQ(pull("x-1").delay, 0s);
    EXPECT_EQ(push("x-1", "{}").behaviour, FakeResponse::Behaviour::hang);
    EXPECT_EQ(push("x-1", "{}").behaviour, FakeResponse::Behaviour::answer);
}

} // namespace
