#pragma once

#include "FakeService/FakeService.h"
#include "FakeService/FakeSyncAccounts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantu::test {

// Answers like the real service's for every address the application uses, installed on a
// FakeService. Tests change single routes afterwards (service.route / enqueue) for the case at hand.
//
//   GET  /login/app, /api/auth/app-signin      the sign-in pages of a signed-in browser: 302 to
//                                               vantu://auth/callback?token=…&email=…&state=…
//                                               (`token`, the profile's e-mail, the given state)
//   GET  /api/auth/clear-session?next=…         302 to `next`
//   GET  /api/v1/me                             `profile`
//   POST /api/v1/transcribe (multipart)         {"text": transcript, "likelyNoSpeech": false, …}
//   POST /api/v1/polish (JSON)                  {"text": the last message's content, …}
//   POST /api/v1/event                          {"ok": true}
//   POST /api/v1/transcribe, /api/v1/polish without a body (warm-up): {"ok": true}
//   POST /api/v1/sync/push                      {"ok": true, "serverTime": serverTime}
//   GET  /api/v1/sync/pull[?since=…]            `pull`, or an empty pull with serverTime
//   GET  /api/v1/system-dictionary              `systemDictionary` with ETag; 304 on If-None-Match
// Every address but the sign-in pages and the system dictionary needs "Authorization: Bearer
// <token>" and answers 401 without it.
// With `syncAccounts`, the two sync calls go to that peer with memory instead (its accounts'
// tokens are accepted everywhere, and it answers the sync calls of any other token with 401).
struct VantuServiceRoutes {
    QByteArray token = "fake-token";
    QByteArray transcript = "fake transcript";
    QJsonObject profile{{"email", "user@example.com"}, {"name", "Fake User"}, {"image", "https://example.com/a.png"}};
    QString serverTime = QStringLiteral("2026-01-05T09:00:00.000Z");
    QJsonObject pull;                // empty: no changes
    QJsonObject systemDictionary{{"version", 1}, {"groups", QJsonArray()}};
    QByteArray systemDictionaryETag = "\"dict-1\"";
    // Not owned; must outlive the service. Add its accounts before installOn().
    FakeSyncAccounts* syncAccounts = nullptr;

    // Installs the routes and the token check on `service`.
    void installOn(FakeService& service) const;

private:
    // The sync calls' answers without `syncAccounts`: `pull` and `serverTime`, whatever was pushed.
    void installScriptedSync(FakeService& service) const;
};

} // namespace vantu::test
