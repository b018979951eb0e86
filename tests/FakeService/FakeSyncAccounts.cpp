#include "FakeService/FakeSyncAccounts.h"

#include "FakeService/FakeService.h"
#include "Foundation/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vantu::test {
namespace {

bool isWireTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
    return form.match(text).hasMatch();
}

bool isUpperCaseUuid(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(text).hasMatch();
}

// Checks a push body against the member rules; the first broken rule, or none.
class PushCheck {
public:
    std::optional<QString> check(const QByteArray& body)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return QStringLiteral("body: not a JSON object");
        const QJsonObject root = document.object();
        only(QStringLiteral("body"), root, {"dictionary", "modes", "preferences"});
        if (root.contains(QLatin1String("dictionary")))
            dictionary(root.value(QLatin1String("dictionary")));
        if (root.contains(QLatin1String("modes")))
            modes(root.value(QLatin1String("modes")));
        if (root.contains(QLatin1String("preferences")))
            eachObject(QStringLiteral("preferences"), root.value(QLatin1String("preferences")),
                       [this](const QString& where, const QJsonObject& item) {
                           only(where, item, {"key", "value", "updatedAt"});
                           text(where, item, "key");
                           text(where, item, "value");
                           time(where, item);
                       });
        return m_problem;
    }

private:
    void fail(const QString& where, const QString& what)
    {
        if (!m_problem)
            m_problem = where + QStringLiteral(": ") + what;
    }

    void only(const QString& where, const QJsonObject& object, std::initializer_list<const char*> allowed)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* name) { return it.key() == QLatin1String(name); }))
                fail(where, QStringLiteral("unknown member \"%1\"").arg(it.key()));
        }
    }

    void text(const QString& where, const QJsonObject& object, const char* member)
    {
        if (!object.value(QLatin1String(member)).isString())
            fail(where, QStringLiteral("\"%1\" is not a text").arg(QLatin1String(member)));
    }

    // Present either way: a text, or null for none.
    void textOrNull(const QString& where, const QJsonObject& object, const char* member)
    {
        if (!object.contains(QLatin1String(member)))
            fail(where, QStringLiteral("\"%1\" is missing (null stands for none)").arg(QLatin1String(member)));
        else if (const QJsonValue value = object.value(QLatin1String(member)); !value.isString() && !value.isNull())
            fail(where, QStringLiteral("\"%1\" is neither a text nor null").arg(QLatin1String(member)));
    }

    void boolean(const QString& where, const QJsonObject& object, const char* member)
    {
        if (!object.value(QLatin1String(member)).isBool())
            fail(where, QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(member)));
    }

    void time(const QString& where, const QJsonObject& object)
    {
        const QJsonValue value = object.value(QLatin1String("updatedAt"));
        if (!value.isString() || !isWireTime(value.toString()))
            fail(where, QStringLiteral("\"updatedAt\" is not a UTC time with milliseconds"));
    }

    // A present list: an array, never null.
    void each(const QString& where, const QJsonValue& list, const std::function<void(const QString&, const QJsonValue&)>& item)
    {
        if (!list.isArray()) {
            fail(where, QStringLiteral("not an array"));
            return;
        }
        const QJsonArray array = list.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            item(QStringLiteral("%1[%2]").arg(where).arg(i), array.at(i));
    }

    void eachObject(const QString& where, const QJsonValue& list,
                    const std::function<void(const QString&, const QJsonObject&)>& item)
    {
        each(where, list, [&](const QString& at, const QJsonValue& value) {
            if (!value.isObject())
                fail(at, QStringLiteral("not an object"));
            else
                item(at, value.toObject());
        });
    }

    void eachText(const QString& where, const QJsonValue& list, const std::function<void(const QString&, const QString&)>& item)
    {
        each(where, list, [&](const QString& at, const QJsonValue& value) {
            if (!value.isString())
                fail(at, QStringLiteral("not a text"));
            else
                item(at, value.toString());
        });
    }

    void dictionary(const QJsonValue& value)
    {
        if (!value.isObject()) {
            fail(QStringLiteral("dictionary"), QStringLiteral("not an object"));
            return;
        }
        const QJsonObject dictionary = value.toObject();
        only(QStringLiteral("dictionary"), dictionary, {"upsert", "delete", "categories", "deleteCategories"});
        if (dictionary.contains(QLatin1String("upsert")))
            eachObject(QStringLiteral("dictionary.upsert"), dictionary.value(QLatin1String("upsert")),
                       [this](const QString& where, const QJsonObject& word) {
                           only(where, word, {"word", "category", "updatedAt"});
                           text(where, word, "word");
                           textOrNull(where, word, "category");
                           time(where, word);
                       });
        if (dictionary.contains(QLatin1String("categories")))
            eachObject(QStringLiteral("dictionary.categories"), dictionary.value(QLatin1String("categories")),
                       [this](const QString& where, const QJsonObject& category) {
                           only(where, category, {"name", "originalName", "icon", "updatedAt"});
                           text(where, category, "name");
                           textOrNull(where, category, "originalName");
                           text(where, category, "icon");
                           time(where, category);
                       });
        for (const char* list : {"delete", "deleteCategories"}) {
            if (dictionary.contains(QLatin1String(list)))
                eachText(QStringLiteral("dictionary.") + QLatin1String(list), dictionary.value(QLatin1String(list)),
                         [](const QString&, const QString&) {});
        }
    }

    void modes(const QJsonValue& value)
    {
        if (!value.isObject()) {
            fail(QStringLiteral("modes"), QStringLiteral("not an object"));
            return;
        }
        const QJsonObject modes = value.toObject();
        only(QStringLiteral("modes"), modes, {"upsert", "delete"});
        if (modes.contains(QLatin1String("upsert")))
            eachObject(QStringLiteral("modes.upsert"), modes.value(QLatin1String("upsert")),
                       [this](const QString& where, const QJsonObject& mode) { this->mode(where, mode); });
        if (modes.contains(QLatin1String("delete")))
            eachText(QStringLiteral("modes.delete"), modes.value(QLatin1String("delete")),
                     [this](const QString& where, const QString& id) {
                         if (!isUpperCaseUuid(id))
                             fail(where, QStringLiteral("not an upper-case UUID"));
                     });
    }

    void mode(const QString& where, const QJsonObject& mode)
    {
        only(where, mode, {"clientId", "name", "customInstructions", "languageCode", "outputLanguage", "isDefault",
                           "isEnabled", "sortOrder", "iconName", "appBindings", "urlBindings", "updatedAt"});
        if (!isUpperCaseUuid(mode.value(QLatin1String("clientId")).toString()))
            fail(where, QStringLiteral("\"clientId\" is not an upper-case UUID"));
        for (const char* member : {"name", "customInstructions", "languageCode", "iconName"})
            text(where, mode, member);
        if (mode.contains(QLatin1String("outputLanguage")))
            text(where, mode, "outputLanguage");
        boolean(where, mode, "isDefault");
        boolean(where, mode, "isEnabled");
        const QJsonValue sortOrder = mode.value(QLatin1String("sortOrder"));
        if (!sortOrder.isDouble() || std::trunc(sortOrder.toDouble()) != sortOrder.toDouble())
            fail(where, QStringLiteral("\"sortOrder\" is not an integer"));
        eachObject(where + QStringLiteral(".appBindings"), mode.value(QLatin1String("appBindings")),
                   [this](const QString& at, const QJsonObject& binding) {
                       only(at, binding, {"bundleId", "displayName"});
                       text(at, binding, "bundleId");
                       text(at, binding, "displayName");
                   });
        eachObject(where + QStringLiteral(".urlBindings"), mode.value(QLatin1String("urlBindings")),
                   [this](const QString& at, const QJsonObject& binding) {
                       only(at, binding, {"pattern"});
                       text(at, binding, "pattern");
                   });
        time(where, mode);
    }

    std::optional<QString> m_problem;
};

// An upsert with this time is taken over the stored entry.
bool upsertWins(const std::optional<FakeSyncAccounts::Entry>& stored, const QString& updatedAt)
{
    if (!stored)
        return true;
    return stored->isDeleted ? stored->updatedAt < updatedAt : !(stored->updatedAt > updatedAt);
}

QJsonObject withoutMember(QJsonObject object, const char* member)
{
    object.remove(QLatin1String(member));
    return object;
}

// The value of the query item `name` as a form decodes it ("+" is a blank); none when absent.
std::optional<QString> formQueryItem(const QByteArray& rawQuery, const QByteArray& name)
{
    for (const QByteArray& item : rawQuery.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray key = equals < 0 ? item : item.left(equals);
        if (key != name)
            continue;
        QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        value.replace('+', ' ');
        return QUrl::fromPercentEncoding(value);
    }
    return std::nullopt;
}

QJsonObject pulled(const FakeSyncAccounts::Entry& entry)
{
    QJsonObject object = entry.json;
    object.insert(QStringLiteral("isDeleted"), entry.isDeleted);
    object.insert(QStringLiteral("updatedAt"), entry.updatedAt);
    return object;
}

} // namespace

void FakeSyncAccounts::addAccount(const QString& account, const QList<QByteArray>& tokens)
{
    m_accounts.insert(account, Account{});
    for (const QByteArray& token : tokens)
        m_accountOfToken.insert(token, account);
}

QList<QByteArray> FakeSyncAccounts::tokens() const
{
    return m_accountOfToken.keys();
}

std::optional<QString> FakeSyncAccounts::accountOf(const RecordedRequest& request)
{
    const QByteArray authorization = request.header("Authorization");
    const QByteArray token = authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
    m_requests[token].append(request);
    if (token.isEmpty() || !m_accountOfToken.contains(token))
        return std::nullopt;
    return m_accountOfToken.value(token);
}

FakeResponse FakeSyncAccounts::reject(Call call, const RecordedRequest& request, const QString& reason)
{
    const QByteArray authorization = request.header("Authorization");
    m_rejections.append({call, authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray(), reason});
    return FakeResponse::json(400, QJsonDocument(QJsonObject{{QStringLiteral("error"), reason}}));
}

FakeResponse FakeSyncAccounts::held(Call call, FakeResponse response)
{
    const auto hold = std::find_if(m_holds.begin(), m_holds.end(), [call](const Hold& h) { return h.call == call; });
    if (hold == m_holds.end())
        return response;
    const std::optional<std::chrono::milliseconds> delay = hold->delay;
    m_holds.erase(hold);
    if (!delay)
        return FakeResponse::hang();
    return response.withDelay(*delay);
}

void FakeSyncAccounts::holdNext(Call call, std::optional<std::chrono::milliseconds> delay)
{
    m_holds.append({call, delay});
}

FakeResponse FakeSyncAccounts::answerPush(const RecordedRequest& request)
{
    const std::optional<QString> name = accountOf(request);
    if (!name)
        return FakeService::defaultUnauthorizedResponse();
    if (const std::optional<QString> problem = PushCheck().check(request.body))
        return reject(Call::push, request, *problem);

    Account& state = m_accounts[*name];
    const QString arrival = wireTime(Clock::shared().now());
    const auto upsert = [&state](QMap<QString, Entry>& entries, const QString& key, const QJsonObject& item) {
        const QString updatedAt = item.value(QLatin1String("updatedAt")).toString();
        const auto stored = entries.find(key);
        const std::optional<Entry> current = stored == entries.end() ? std::nullopt : std::optional<Entry>(*stored);
        if (!upsertWins(current, updatedAt))
            return;
        QJsonObject json = withoutMember(item, "updatedAt");
        // A mode keeps the id as it was first sent.
        if (current && json.contains(QLatin1String("clientId")))
            json.insert(QStringLiteral("clientId"), current->json.value(QLatin1String("clientId")));
        entries.insert(key, Entry{json, updatedAt, false, ++state.sequence});
    };
    const auto remove = [&state, &arrival](QMap<QString, Entry>& entries, const QString& key, const QJsonObject& blank) {
        Entry entry = entries.value(key, Entry{blank, {}, false, 0});
        entry.updatedAt = arrival;
        entry.isDeleted = true;
        entry.sequence = ++state.sequence;
        entries.insert(key, entry);
    };

    const QJsonObject root = QJsonDocument::fromJson(request.body).object();
    const QJsonObject dictionary = root.value(QLatin1String("dictionary")).toObject();
    const QJsonObject modes = root.value(QLatin1String("modes")).toObject();
    for (const QJsonValue& word : dictionary.value(QLatin1String("upsert")).toArray())
        upsert(state.words, word.toObject().value(QLatin1String("word")).toString(), word.toObject());
    for (const QJsonValue& category : dictionary.value(QLatin1String("categories")).toArray())
        upsert(state.categories, category.toObject().value(QLatin1String("name")).toString(), category.toObject());
    for (const QJsonValue& mode : modes.value(QLatin1String("upsert")).toArray())
        upsert(state.modes, mode.toObject().value(QLatin1String("clientId")).toString().toUpper(), mode.toObject());
    for (const QJsonValue& preference : root.value(QLatin1String("preferences")).toArray())
        upsert(state.preferences, preference.toObject().value(QLatin1String("key")).toString(), preference.toObject());

    for (const QJsonValue& word : dictionary.value(QLatin1String("delete")).toArray())
        remove(state.words, word.toString(), {{"word", word.toString()}, {"category", QJsonValue::Null}});
    for (const QJsonValue& category : dictionary.value(QLatin1String("deleteCategories")).toArray())
        remove(state.categories, category.toString(),
               {{"name", category.toString()}, {"originalName", QJsonValue::Null}, {"icon", QString()}});
    for (const QJsonValue& id : modes.value(QLatin1String("delete")).toArray())
        remove(state.modes, id.toString().toUpper(),
               {{"clientId", id.toString()}, {"name", QString()}, {"customInstructions", QString()},
                {"isDefault", false}, {"isEnabled", false}, {"sortOrder", 0}, {"appBindings", QJsonArray()},
                {"urlBindings", QJsonArray()}});

    const QJsonObject answer{{"ok", true}, {"serverTime", cursor(*name, state.sequence, Clock::shared().now())}};
    return held(Call::push, FakeResponse::json(200, QJsonDocument(answer)));
}

FakeResponse FakeSyncAccounts::answerPull(const RecordedRequest& request)
{
    const std::optional<QString> name = accountOf(request);
    if (!name)
        return FakeService::defaultUnauthorizedResponse();
    qint64 after = 0;
    if (const std::optional<QString> since = formQueryItem(request.rawQuery, "since")) {
        const std::optional<qint64> sequence = sequenceInCursor(*name, *since);
        if (!sequence)
            return reject(Call::pull, request, QStringLiteral("since: \"%1\" is not a cursor of this account").arg(*since));
        after = *sequence;
    }

    const Account& state = m_accounts[*name];
    // The changed entries of one kind, in the order of their changes.
    const auto changed = [after](const QMap<QString, Entry>& entries, const std::function<QJsonObject(const Entry&)>& form) {
        QList<Entry> list;
        for (const Entry& entry : entries) {
            if (entry.sequence > after)
                list.append(entry);
        }
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
        QJsonArray array;
        for (const Entry& entry : std::as_const(list))
            array.append(form(entry));
        return array;
    };
    const bool platformKeys = m_platformKeys;
    const QJsonObject answer{
        {"dictionary", changed(state.words, pulled)},
        {"dictionaryCategories", changed(state.categories, pulled)},
        {"modes", changed(state.modes, pulled)},
        {"preferences", changed(state.preferences,
                                [platformKeys](const Entry& entry) {
                                    QJsonObject object = pulled(entry);
                                    object.remove(QStringLiteral("isDeleted"));
                                    if (platformKeys)
                                        object.insert(QStringLiteral("key"),
                                                      entry.json.value(QLatin1String("key")).toString() + QStringLiteral(":macos"));
                                    return object;
                                })},
        {"serverTime", cursor(*name, state.sequence, Clock::shared().now())},
    };
    return held(Call::pull, FakeResponse::json(200, QJsonDocument(answer)));
}

FakeSyncAccounts::Account FakeSyncAccounts::account(const QString& account) const
{
    return m_accounts.value(account);
}

std::optional<FakeSyncAccounts::Entry> FakeSyncAccounts::word(const QString& account, const QString& text) const
{
    const Account state = m_accounts.value(account);
    return state.words.contains(text) ? std::optional<Entry>(state.words.value(text)) : std::nullopt;
}

std::optional<FakeSyncAccounts::Entry> FakeSyncAccounts::category(const QString& account, const QString& name) const
{
    const Account state = m_accounts.value(account);
    return state.categories.contains(name) ? std::optional<Entry>(state.categories.value(name)) : std::nullopt;
}

std::optional<FakeSyncAccounts::Entry> FakeSyncAccounts::mode(const QString& account, const QString& clientId) const
{
    const Account state = m_accounts.value(account);
    const QString key = clientId.toUpper();
    return state.modes.contains(key) ? std::optional<Entry>(state.modes.value(key)) : std::nullopt;
}

std::optional<FakeSyncAccounts::Entry> FakeSyncAccounts::preference(const QString& account, const QString& key) const
{
    const Account state = m_accounts.value(account);
    return state.preferences.contains(key) ? std::optional<Entry>(state.preferences.value(key)) : std::nullopt;
}

QList<RecordedRequest> FakeSyncAccounts::requests(const QByteArray& token) const
{
    return m_requests.value(token);
}

int FakeSyncAccounts::requestCount(const QByteArray& token) const
{
    return int(m_requests.value(token).size());
}

QString FakeSyncAccounts::cursor(const QString& account, qint64 sequence, const QDateTime& at)
{
    return QStringLiteral("acct=%1&seq=%2&at=%3 +0000").arg(account).arg(sequence).arg(wireTime(at));
}

std::optional<qint64> FakeSyncAccounts::sequenceInCursor(const QString& account, const QString& cursor)
{
    static const QRegularExpression form(QStringLiteral(R"(^acct=([^&]+)&seq=(\d+)&at=(\S+) \+0000$)"));
    const QRegularExpressionMatch match = form.match(cursor);
    if (!match.hasMatch() || match.captured(1) != account || !isWireTime(match.captured(3)))
        return std::nullopt;
    bool ok = false;
    const qint64 sequence = match.captured(2).toLongLong(&ok);
    return ok ? std::optional<qint64>(sequence) : std::nullopt;
}

QString FakeSyncAccounts::wireTime(const QDateTime& time)
{
    return time.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

} // namespace vantu::test
