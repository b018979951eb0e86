#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <chrono>

namespace vantu::test {

// A scripted answer of the fake service.
struct FakeResponse {
    enum class Behaviour {
        answer, // send the answer (after `delay`)
        hang,   // accept the request and never answer; the connection stays open
        drop,   // send the first `dropAfterBytes` bytes of the answer, then close the connection
        trickle, // send the status line and headers, then one byte of the body per `trickleInterval`
    };

    int status = 200;
    QByteArray reason;                            // empty: the standard phrase for `status`
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given; Content-Length is added
    QByteArray body;
    // Waits this long (on Foundation's Clock, so a TestClock controls it) before answering.
    std::chrono::milliseconds delay{0};
    Behaviour behaviour = Behaviour::answer;
    qsizetype dropAfterBytes = 0;
    // On Foundation's Clock, like `delay`.
    std::chrono::milliseconds trickleInterval{1000};
    // False: no Content-Length; the body ends with the connection, which closes after it.
    bool announceLength = true;

    FakeResponse& withHeader(const QByteArray& name, const QByteArray& value);
    FakeResponse& withDelay(std::chrono::milliseconds value);
    FakeResponse& withStatus(int value);
    FakeResponse& withoutLength();
    // The first header of this name (case-insensitive), or a null QByteArray.
    QByteArray header(const QByteArray& name) const;

    // An answer with a body of the given content type.
    static FakeResponse raw(int status, const QByteArray& body,
                            const QByteArray& contentType = "application/octet-stream");
    static FakeResponse text(int status, const QByteArray& body);
    // An answer whose body is `json` as UTF-8 (compact), Content-Type application/json.
    static FakeResponse json(int status, const QJsonDocument& json);
    static FakeResponse json(int status, const QByteArray& jsonText);
    static FakeResponse empty(int status);
    static FakeResponse hang();
    // `answer` is cut after `bytes` bytes of the whole answer (status line and headers included;
    // 0 closes the connection without answering).
    static FakeResponse dropAfter(qsizetype bytes, FakeResponse answer = text(200, "partial answer body"));
    // Cut in the middle of the body: the status line and headers arrive, then half the body.
    static FakeResponse dropMidBody(FakeResponse answer = text(200, "partial answer body"));
    // A peer that is alive but slow: the head at once, then the body one byte per `interval`.
    static FakeResponse trickle(FakeResponse answer, std::chrono::milliseconds interval = std::chrono::seconds(1));

    // The bytes sent on the wire for this answer (status line, headers, blank line, body).
    // Without an announced length the answer always closes the connection.
    QByteArray serialized(bool closeConnection) const;
    static QByteArray reasonPhrase(int status);
};

} // namespace vantu::test
