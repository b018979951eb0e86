#pragma once

#include "FakeService/FakeResponse.h"
#include "FakeService/RecordedRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <optional>

namespace vantu::test {

// The sync side of the service with memory: the push and pull calls of several accounts, so that
// several clients (machines) in one test can converge through it. VantuServiceRoutes installs it on
// "POST /api/v1/sync/push" and "GET /api/v1/sync/pull" when its `syncAccounts` is set; it must
// outlive the service it is installed on. Everything runs on the service's thread.
//
// Accounts and tokens. An account has one or more bearer tokens (machines of one account may share
// one). A sync call with any other token, or none, gets 401 and changes nothing. Account names are
// plain words: they go into the cursor.
//
// What a push must look like. The body is checked whole before anything of it is taken:
// - an object with only "dictionary", "modes" and "preferences", each an object (the first two) or
//   an array (the last) when present; an absent part is left out, never null;
// - "dictionary": only "upsert" (word objects), "delete" (strings), "categories" (category
//   objects) and "deleteCategories" (strings); "modes": only "upsert" (mode objects) and "delete"
//   (ids); present lists are arrays, never null;
// - a word: "word" text, "category" text or null (present either way), "updatedAt";
// - a category: "name" and "icon" texts, "originalName" text or null (present either way),
//   "updatedAt";
// - a mode: "clientId" an upper-case UUID, "name", "customInstructions", "languageCode" and
//   "iconName" texts, "outputLanguage" a text when present (left out, never null, for none),
//   "isDefault" and "isEnabled" booleans, "sortOrder" an integer, "appBindings" objects of
//   "bundleId" and "displayName", "urlBindings" objects of "pattern", "updatedAt"; a mode deletion
//   is an upper-case UUID;
// - a preference: "key", "value" (itself JSON text) and "updatedAt" texts;
// - every "updatedAt" is UTC with three fractional digits: 2026-02-10T14:00:00.250Z;
// - no other member anywhere.
// A push that breaks a rule gets 400 with {"error": "<where>: <what>"}, is kept in rejections() and
// changes nothing: a test that ends with no rejection has also checked every body its clients sent.
//
// What the peer keeps, per account: words by text, categories by name, modes by "clientId"
// (matched without regard to case, kept as first sent) and preferences by key; each entry with its
// last accepted JSON, its "updatedAt" text, a tombstone flag and a change sequence number (one
// counter per account, raised by every accepted change).
// - An upsert is taken unless the stored live entry has a greater "updatedAt" text; a tombstone is
//   revived only by a greater text. Texts compare by code point, as the clients compare them.
// - "delete" and "deleteCategories" turn entries into tombstones stamped with the peer's arrival
//   time (on Foundation's Clock, in the wire form); a tombstone keeps the entry's last fields. A
//   deletion of an unknown key leaves a tombstone too, so that other machines drop their copy.
// - Within one push, upserts are taken before deletions (a key in both ends deleted).
// - The answer is {"ok": true, "serverTime": <cursor>}.
//
// A pull answers every entry changed after the "since" cursor (everything without one), tombstones
// included, in the order of their changes, each with every member a client requires (a mode
// tombstone carries its last fields), and the cursor of the account's latest change as
// "serverTime". The cursor ("acct=x&seq=12&at=2026-… +0000") holds "&", "=", "+" and a blank, so a
// client that does not percent-encode it fully fails: the query is read as a form is ("+" is a
// blank), and a "since" that is not a cursor of this account gets 400 (also a rejection).
//
// With preferencesUnderPlatformKey, pulled preferences come back as "<key>:macos", the other key
// form that clients take a preference under.
//
// Every sync call is recorded per token, answered or refused. holdNext() keeps the reply of the
// next call of a kind in flight: for good (a hang, until the client gives up), or for a delay on
// Foundation's Clock. The request takes effect when it arrives, whatever happens to its reply; a
// refused call (400, 401) is answered at once and leaves the hold for the next.
class FakeSyncAccounts {
public:
    enum class Call { push, pull };

    struct Entry {
        QJsonObject json; // the last accepted fields, without "updatedAt" and "isDeleted"
        QString updatedAt;
        bool isDeleted = false;
        qint64 sequence = 0;

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // The state of one account.
    struct Account {
        QMap<QString, Entry> words;
        QMap<QString, Entry> categories;
        QMap<QString, Entry> modes; // by upper-case id
        QMap<QString, Entry> preferences;
        qint64 sequence = 0;

        friend bool operator==(const Account&, const Account&) = default;
    };
    struct Rejection {
        Call call;
        QByteArray token;
        QString reason;
    };

    // A new, empty account reached with any of `tokens`.
    void addAccount(const QString& account, const QList<QByteArray>& tokens);
    QList<QByteArray> tokens() const;

    // The answers of the two calls; VantuServiceRoutes routes to them.
    FakeResponse answerPush(const RecordedRequest& request);
    FakeResponse answerPull(const RecordedRequest& request);

    // The reply of the next call of this kind (from any token) hangs, or comes after `delay`.
    void holdNext(Call call, std::optional<std::chrono::milliseconds> delay = std::nullopt);

    void setPreferencesUnderPlatformKey(bool enabled) { m_platformKeys = enabled; }

    // An account's state (empty for an unknown one), and one entry of it.
    Account account(const QString& account) const;
    std::optional<Entry> word(const QString& account, const QString& text) const;
    std::optional<Entry> category(const QString& account, const QString& name) const;
    std::optional<Entry> mode(const QString& account, const QString& clientId) const;
    std::optional<Entry> preference(const QString& account, const QString& key) const;

    // The sync calls made with `token` (refused ones included), in order.
    QList<RecordedRequest> requests(const QByteArray& token) const;
    int requestCount(const QByteArray& token) const;
    QList<Rejection> rejections() const { return m_rejections; }

    // The cursor of an account's change number at a time, and the change number in a cursor of
    // that account (none when it is not one).
    static QString cursor(const QString& account, qint64 sequence, const QDateTime& at);
    static std::optional<qint64> sequenceInCursor(const QString& account, const QString& cursor);
    // Dates as every "updatedAt" on the wire: UTC, milliseconds, "Z".
    static QString wireTime(const QDateTime& time);

private:
    struct Hold {
        Call call;
        std::optional<std::chrono::milliseconds> delay;
    };

    // The account of the request's bearer token; records the request under its token.
    std::optional<QString> accountOf(const RecordedRequest& request);
    FakeResponse reject(Call call, const RecordedRequest& request, const QString& reason);
    FakeResponse held(Call call, FakeResponse response);

    QMap<QString, Account> m_accounts;
    QHash<QByteArray, QString> m_accountOfToken;
    QHash<QByteArray, QList<RecordedRequest>> m_requests;
    QList<Rejection> m_rejections;
    QList<Hold> m_holds;
    bool m_platformKeys = false;
};

} // namespace vantu::test
