#include "FakeService/VantuServiceRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace vantu::test {
namespace {

FakeResponse jsonAnswer(const QJsonObject& object)
{
    return FakeResponse::json(200, QJsonDocument(object));
}

// The sign-in page as a signed-in browser session sees it: straight back to the application with
// the token and e-mail, echoing the "state" it was given.
FakeService::Handler signInPage(const QByteArray& token, const QString& email)
{
    return [token, email](const RecordedRequest& request) {
        QUrlQuery callback;
        callback.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(token))));
        callback.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
        const QUrlQuery query = request.query();
        if (query.hasQueryItem(QStringLiteral("state")))
            callback.addQueryItem(QStringLiteral("state"),
                                  QString::fromLatin1(QUrl::toPercentEncoding(
                                      query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))));
        return FakeResponse::empty(302).withHeader(
            "Location", "vantu://auth/callback?" + callback.toString(QUrl::FullyEncoded).toLatin1());
    };
}

} // namespace

void VantuServiceRoutes::installOn(FakeService& service) const
{
    QStringList publicPaths{QStringLiteral("/login/app"), QStringLiteral("/api/auth/clear-session"),
                            QStringLiteral("/api/auth/app-signin"), QStringLiteral("/api/v1/system-dictionary")};
    QList<QByteArray> tokens{token};
    if (syncAccounts) {
        // The peer checks the tokens of its own calls, so that it records the refused ones too.
        publicPaths << QStringLiteral("/api/v1/sync/push") << QStringLiteral("/api/v1/sync/pull");
        tokens << syncAccounts->tokens();
    }
    service.setBearerTokens(tokens, publicPaths);

    const QString email = profile.value(QStringLiteral("email")).toString();
    service.route("GET", QStringLiteral("/login/app"), signInPage(token, email));
    service.route("GET", QStringLiteral("/api/auth/app-signin"), signInPage(token, email));
    service.route("GET", QStringLiteral("/api/auth/clear-session"), [](const RecordedRequest& request) {
        const QString next = request.query().queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded);
        return FakeResponse::empty(302).withHeader("Location", next.isEmpty() ? QByteArray("/") : next.toUtf8());
    });
    service.route("GET", QStringLiteral("/api/v1/me"), jsonAnswer(profile));

    const QByteArray text = transcript;
    service.route("POST", QStringLiteral("/api/v1/transcribe"), [text](const RecordedRequest& request) {
        if (request.body.isEmpty())
            return jsonAnswer({{"ok", true}});
        return jsonAnswer({{"text", QString::fromUtf8(text)}, {"likelyNoSpeech", false},
                           {"provider", "fake"}, {"model", "fake-stt"}});
    });
    service.route("POST", QStringLiteral("/api/v1/polish"), [](const RecordedRequest& request) {
        if (request.body.isEmpty())
            return jsonAnswer({{"ok", true}});
        const QJsonArray messages = QJsonDocument::fromJson(request.body).object().value("messages").toArray();
        const QString content = messages.isEmpty() ? QString() : messages.last().toObject().value("content").toString();
        return jsonAnswer({{"text", content}, {"provider", "fake"}, {"model", "fake-llm"}});
    });
    service.route("POST", QStringLiteral("/api/v1/event"), jsonAnswer({{"ok", true}}));

    if (syncAccounts) {
        FakeSyncAccounts* peer = syncAccounts;
        service.route("POST", QStringLiteral("/api/v1/sync/push"),
                      [peer](const RecordedRequest& request) { return peer->answerPush(request); });
        service.route("GET", QStringLiteral("/api/v1/sync/pull"),
                      [peer](const RecordedRequest& request) { return peer->answerPull(request); });
    } else {
        installScriptedSync(service);
    }

    const QJsonObject dictionary = systemDictionary;
    const QByteArray etag = systemDictionaryETag;
    service.route("GET", QStringLiteral("/api/v1/system-dictionary"), [dictionary, etag](const RecordedRequest& request) {
        if (!etag.isEmpty() && request.header("If-None-Match") == etag)
            return FakeResponse::empty(304).withHeader("ETag", etag);
        return jsonAnswer(dictionary).withHeader("ETag", etag);
    });
}

void VantuServiceRoutes::installScriptedSync(FakeService& service) const
{
    const QString time = serverTime;
    service.route("POST", QStringLiteral("/api/v1/sync/push"), jsonAnswer({{"ok", true}, {"serverTime", time}}));
    QJsonObject pullAnswer = pull;
    if (pullAnswer.isEmpty())
        pullAnswer = {{"dictionary", QJsonArray()}, {"dictionaryCategories", QJsonArray()}, {"modes", QJsonArray()},
                      {"preferences", QJsonArray()}, {"serverTime", time}};
    service.route("GET", QStringLiteral("/api/v1/sync/pull"), jsonAnswer(pullAnswer));
}

} // namespace vantu::test
