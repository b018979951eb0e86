#include "FakeService/VantuServiceRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vantu::test {
namespace {

FakeResponse jsonAnswer(const QJsonObject& object)
{
    return FakeResponse::json(200, QJsonDocument(object));
}

FakeResponse page(const QByteArray& title)
{
    return FakeResponse::raw(200, "<!doctype html><title>" + title + "</title>", "text/html; charset=utf-8");
}

} // namespace

void VantuServiceRoutes::installOn(FakeService& service) const
{
    service.setBearerToken(token, {QStringLiteral("/login/app"), QStringLiteral("/api/auth/clear-session"),
                                   QStringLiteral("/api/auth/app-signin"), QStringLiteral("/api/v1/system-dictionary")});

    service.route("GET", QStringLiteral("/login/app"), page("Sign in"));
    service.route("GET", QStringLiteral("/api/auth/app-signin"), page("Sign in"));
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

    const QString time = serverTime;
    service.route("POST", QStringLiteral("/api/v1/sync/push"), jsonAnswer({{"ok", true}, {"serverTime", time}}));
    QJsonObject pullAnswer = pull;
    if (pullAnswer.isEmpty())
        pullAnswer = {{"dictionary", QJsonArray()}, {"dictionaryCategories", QJsonArray()}, {"modes", QJsonArray()},
                      {"preferences", QJsonArray()}, {"serverTime", time}};
    service.route("GET", QStringLiteral("/api/v1/sync/pull"), jsonAnswer(pullAnswer));

    const QJsonObject dictionary = systemDictionary;
    const QByteArray etag = systemDictionaryETag;
    service.route("GET", QStringLiteral("/api/v1/system-dictionary"), [dictionary, etag](const RecordedRequest& request) {
        if (!etag.isEmpty() && request.header("If-None-Match") == etag)
            return FakeResponse::empty(304).withHeader("ETag", etag);
        return jsonAnswer(dictionary).withHeader("ETag", etag);
    });
}

} // namespace vantu::test
