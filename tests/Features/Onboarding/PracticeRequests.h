#pragma once

// What the practice dictation's requests at the fake service say: their multipart fields, the
// polish request's JSON, and the onboarding mark in their headers.
#include "FakeService/FakeService.h"
#include "FakeService/RecordedRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

namespace vantu::test::practice {

inline const QString transcribePath = QStringLiteral("/api/v1/transcribe");
inline const QString polishPath = QStringLiteral("/api/v1/polish");
inline const QString syncPullPath = QStringLiteral("/api/v1/sync/pull");

// The multipart field `name` of a transcription request; absent when it was not sent.
inline std::optional<QByteArray> formField(const RecordedRequest& request, const QByteArray& name)
{
    const QByteArray prefix = "multipart/form-data; boundary=";
    const QByteArray contentType = request.header("Content-Type");
    if (!contentType.startsWith(prefix))
        return std::nullopt;
    const QByteArray delimiter = "\r\n--" + contentType.mid(prefix.size());
    const QByteArray head = "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    const qsizetype at = request.body.indexOf(head);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + head.size();
    const qsizetype end = request.body.indexOf(delimiter, start);
    if (end < 0)
        return std::nullopt;
    return request.body.mid(start, end - start);
}

inline QJsonObject jsonBody(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

inline QJsonArray messagesArray(const QList<QVariantMap>& messages)
{
    QJsonArray array;
    for (const QVariantMap& message : messages)
        array.append(QJsonObject::fromVariantMap(message));
    return array;
}

inline FakeResponse transcriptAnswer(const QString& text)
{
    return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", text}, {"likelyNoSpeech", false}}));
}

inline FakeResponse polishAnswer(const QString& text)
{
    return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", text}}));
}

// True when the request carries exactly "X-Onboarding: true"; false when it carries no such header.
// Any other value fails the test that reads it.
inline bool isMarkedOnboarding(const RecordedRequest& request)
{
    const QByteArray value = request.header("X-Onboarding");
    EXPECT_TRUE(value.isNull() || value == "true") << request.path.toStdString() << ": " << value.toStdString();
    return !value.isNull();
}

} // namespace vantu::test::practice
