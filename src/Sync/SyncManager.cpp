#include "Sync/SyncManager.h"

#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/VantuError.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"
#include "Service/VantuAPIClient.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <iterator>
#include <limits>

VANTU_LOGGING_CATEGORY(lcSync, "SyncManager")

namespace vantu {

namespace {

// What a mode without its own speech language or icon is sent with.
const QString defaultModeLanguageCode = QStringLiteral("zh-TW");
const QString defaultModeIconName = QStringLiteral("text.bubble");

// The longest speech-language code accepted from another machine.
constexpr qsizetype maximumLanguageCodeLength = 35;

template <class T>
QList<std::shared_ptr<T>> fetchAll(ModelContext& context)
{
    try {
        return context.fetch<T>();
    } catch (const PersistenceError&) {
        return {};
    }
}

template <class T>
std::shared_ptr<T> firstWhere(ModelContext& context, const QString& field, const QString& value)
{
    try {
        const auto rows = context.fetch<T>(FetchDescriptor{Predicate::equal(field, value), {}, 1, 0});
        return rows.isEmpty() ? nullptr : rows.first();
    } catch (const PersistenceError&) {
        return nullptr;
    }
}

QString canonicalText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A UUID in its 36-character text form (8-4-4-4-12 hexadecimal digits, either case).
std::optional<QUuid> uuidFromText(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// The last-writer rule. The texts are compared by code point; UTF-8 bytes sort in that order
// (QString's own comparison orders UTF-16 code units, which differs above U+FFFF).
bool pulledEntryWins(const QDateTime& localUpdatedAt, const QString& pulledUpdatedAt)
{
    const QString local = SyncManager::isoFormatter().string(localUpdatedAt);
    if (local == pulledUpdatedAt)
        return false;
    return local.toUtf8() < pulledUpdatedAt.toUtf8();
}

// The time a pulled row is stored with.
QDateTime pulledTime(const QString& pulledUpdatedAt)
{
    return SyncManager::isoFormatter().date(pulledUpdatedAt).value_or(Clock::shared().now());
}

SyncDictionaryWordPush makeWordPush(const DictionaryWord& word)
{
    return {word.word(), word.category(), SyncManager::isoFormatter().string(word.updatedAt())};
}

SyncDictionaryCategoryPush makeCategoryPush(const DictionaryCategoryMeta& category)
{
    return {category.name(), category.originalName(), category.icon(),
            SyncManager::isoFormatter().string(category.updatedAt())};
}

// Live categories become upserts, tombstones deletions by name (each name once).
void sortCategories(const QList<std::shared_ptr<DictionaryCategoryMeta>>& rows,
                    QList<SyncDictionaryCategoryPush>& live, QStringList& tombstones)
{
    for (const auto& row : rows) {
        if (!row->isDeleted())
            live.append(makeCategoryPush(*row));
        else if (!tombstones.contains(row->name()))
            tombstones.append(row->name());
    }
}

template <class T>
std::optional<QList<T>> unlessEmpty(QList<T> items)
{
    return items.isEmpty() ? std::nullopt : std::optional<QList<T>>(std::move(items));
}

std::optional<QStringList> unlessEmpty(QStringList items)
{
    return items.isEmpty() ? std::nullopt : std::optional<QStringList>(std::move(items));
}

// A JSON string literal: the text in double quotes, escaped as JSON requires.
QString jsonStringLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The shortest decimal text that reads back as the same float or double (Qt 6.4 writes a float
// through double, 0.4f as 0.4000000059604645); none for a value JSON cannot hold.
template <typename T>
std::optional<QString> shortestNumberText(T value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, result.ptr - text);
}

// Whether every element of a stored list or dictionary has a JSON form.
bool isJSONCompatible(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList()) {
            if (!isJSONCompatible(element))
                return false;
        }
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isJSONCompatible(it.value()))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// A pulled value: any JSON value at the top level, a number or string included. The text is parsed
// inside brackets (the JSON parser takes only an array or object at the top level), and exactly one
// element must come out, so that "1,2" is not read as 1.
std::optional<QJsonValue> parsePulledValue(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// The speech language reaches request fields and language lookups, so only a locale code is taken:
// letters, then groups of letters or digits joined by "-", at most 35 characters.
std::optional<QVariant> pulledLanguageCode(const QJsonValue& pulled)
{
    if (!pulled.isString())
        return std::nullopt;
    const QString code = pulled.toString();
    if (code.isEmpty() || code.size() > maximumLanguageCodeLength)
        return std::nullopt;
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    bool inFirstGroup = true;
    qsizetype groupLength = 0;
    for (const QChar character : code) {
        const char16_t c = character.unicode();
        if (c == u'-') {
            if (groupLength == 0)
                return std::nullopt;
            inFirstGroup = false;
            groupLength = 0;
        } else if (isLetter(c) || (!inFirstGroup && isDigit(c))) {
            ++groupLength;
        } else {
            return std::nullopt;
        }
    }
    if (groupLength == 0)
        return std::nullopt;
    return QVariant(code);
}

constexpr SyncManager::SyncedPreferenceKey syncedPreferences[] = {
    {SettingsKeys::speechLanguage.name, "speechLanguage", pulledLanguageCode},
};

// The table row a pulled key applies to: the sync key alone, or the sync key followed by ":macos"
// (leading colons skipped). Other platforms' suffixes, a trailing colon and unknown keys apply to none.
const SyncManager::SyncedPreferenceKey* targetOfPulledKey(const QString& key)
{
    QString target = key;
    if (key.contains(QLatin1Char(':'))) {
        qsizetype start = 0;
        while (start < key.size() && key[start] == QLatin1Char(':'))
            ++start;
        const qsizetype colon = key.indexOf(QLatin1Char(':'), start);
        if (colon < 0 || key.mid(colon + 1) != QLatin1String("macos"))
            return nullptr;
        target = key.mid(start, colon - start);
    }
    for (const auto& row : syncedPreferences) {
        if (target == QLatin1String(row.syncKey))
            return &row;
    }
    return nullptr;
}

// Resumes the awaiting coroutine from the event loop, once the code running now has returned. A
// request that this manager cancels ends inside the cancelling call (the reply is aborted there);
// the awaiting push or pull carries on only afterwards, as it would after any other answer, and
// never inside a reset, a new mark or the destructor.
struct ResumeFromEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// The stored marks: one list of texts per set (mode ids as upper-case UUID texts) and the flag.
constexpr const char* storedDirtyWords = "dirtyWords";
constexpr const char* storedDeletedWords = "deletedWords";
constexpr const char* storedDirtyModeIds = "dirtyModeIds";
constexpr const char* storedDeletedModeIds = "deletedModeIds";
constexpr const char* storedDirtyCategories = "dirtyCategories";
constexpr const char* storedDeletedCategories = "deletedCategories";
constexpr const char* storedDirtyPrefs = "dirtyPrefs";

QSet<QString> modeIdTexts(const QSet<QUuid>& ids)
{
    QSet<QString> texts;
    for (const QUuid& id : ids)
        texts.insert(canonicalText(id));
    return texts;
}

// Sorted, so that the settings file does not change with the order of a hash.
QVariantList sortedTexts(const QSet<QString>& texts)
{
    QStringList list(texts.cbegin(), texts.cend());
    list.sort();
    QVariantList variants;
    for (const QString& text : std::as_const(list))
        variants.append(text);
    return variants;
}

// What is not a list of texts (a hand-edited file) is left out.
QSet<QString> storedTexts(const QVariant& stored)
{
    QSet<QString> texts;
    for (const QVariant& element : stored.toList()) {
        if (element.typeId() == QMetaType::QString)
            texts.insert(element.toString());
    }
    return texts;
}

QSet<QUuid> storedModeIds(const QVariant& stored)
{
    QSet<QUuid> ids;
    for (const QString& text : storedTexts(stored)) {
        if (const std::optional<QUuid> id = uuidFromText(text))
            ids.insert(*id);
    }
    return ids;
}

template <class T>
bool assignIfChanged(QSet<T>& member, QSet<T> value)
{
    if (member == value)
        return false;
    member = std::move(value);
    return true;
}

} // namespace

std::span<const SyncManager::SyncedPreferenceKey> SyncManager::syncedPreferenceKeys()
{
    return syncedPreferences;
}

SyncManager& SyncManager::shared()
{
    // Kept for the life of the process.
    static SyncManager* const instance =
        new SyncManager(VantuAPIClient::shared(), AuthManager::shared(), UserDefaults::standard());
    return *instance;
}

SyncManager::SyncManager(VantuAPIClient& client, AuthManager& auth, UserDefaults& defaults, ModelContext* context,
                         QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_auth(auth)
    , m_defaults(defaults)
    , m_modelContext(context)
{
    loadMarks();
    m_restoredMarksWaiting = !currentMarks().isEmpty();
}

SyncManager::~SyncManager()
{
    // The requests in flight end at once; their coroutines resume, find the manager gone and stop.
    cancelPendingPush();
    m_accountCancellation.cancel();
}

void SyncManager::provideNeighbours(AuthManager::Neighbours& neighbours)
{
    QPointer<SyncManager> self(this);
    neighbours.sync = [self] {
        if (self)
            self->startSync();
    };
    neighbours.resetSyncState = [self] {
        if (self)
            self->resetSyncState();
    };
}

std::chrono::milliseconds SyncManager::pushDelay(qint64 consecutiveFailures)
{
    // A timer takes at most INT_MAX ms (24.8 days); 3 s doubled 20 times is more than that.
    constexpr double longest = double(std::numeric_limits<int>::max());
    const double delay = 3000.0 * std::pow(2.0, double(std::max<qint64>(consecutiveFailures, 0)));
    return std::chrono::milliseconds(delay >= longest ? std::numeric_limits<int>::max() : qint64(delay));
}

ModelContext* SyncManager::modelContext() const
{
    return m_modelContext;
}

void SyncManager::setModelContext(ModelContext* context)
{
    if (m_modelContext == context)
        return;
    m_modelContext = context;
    Q_EMIT modelContextChanged();
}

// MARK: - Change marks

template <class Key>
void SyncManager::recordMark(const Key& key, const QSet<Key>& target, const QSet<Key>& twin,
                             void (SyncManager::*setTarget)(QSet<Key>), void (SyncManager::*setTwin)(QSet<Key>))
{
    QSet<Key> inserted = target;
    inserted.insert(key);
    QSet<Key> removed = twin;
    removed.remove(key);
    (this->*setTarget)(std::move(inserted));
    (this->*setTwin)(std::move(removed));
    storeMarks();
    schedulePush();
}

void SyncManager::markWordDirty(const QString& word)
{
    recordMark(word, m_dirtyWords, m_deletedWords, &SyncManager::setDirtyWords, &SyncManager::setDeletedWords);
}

void SyncManager::markWordDeleted(const QString& word)
{
    recordMark(word, m_deletedWords, m_dirtyWords, &SyncManager::setDeletedWords, &SyncManager::setDirtyWords);
}

void SyncManager::markCategoryDirty(const QString& name)
{
    recordMark(name, m_dirtyCategories, m_deletedCategories, &SyncManager::setDirtyCategories,
               &SyncManager::setDeletedCategories);
}

void SyncManager::markCategoryDeleted(const QString& name)
{
    recordMark(name, m_deletedCategories, m_dirtyCategories, &SyncManager::setDeletedCategories,
               &SyncManager::setDirtyCategories);
}

void SyncManager::markModeDirty(const QUuid& id)
{
    recordMark(id, m_dirtyModeIds, m_deletedModeIds, &SyncManager::setDirtyModeIds, &SyncManager::setDeletedModeIds);
}

void SyncManager::markModeDeleted(const QUuid& id)
{
    recordMark(id, m_deletedModeIds, m_dirtyModeIds, &SyncManager::setDeletedModeIds, &SyncManager::setDirtyModeIds);
}

void SyncManager::setDirtyPrefs(bool dirty)
{
    if (m_dirtyPrefs == dirty)
        return;
    m_dirtyPrefs = dirty;
    Q_EMIT dirtyPrefsChanged();
    storeMarks();
}

// MARK: - The pending push

void SyncManager::cancelPendingPush()
{
    if (!m_debounceTask)
        return;
    PendingPush job = *std::exchange(m_debounceTask, std::nullopt);
    job.cancellation.cancel();
    if (Timer* timer = job.timer) {
        timer->stop();
        // Later: this may run inside the timer's own timeout.
        timer->deleteLater();
    }
}

void SyncManager::schedulePush()
{
    if (!m_auth.isAuthenticated())
        return;
    cancelPendingPush();

    const CancellationToken cancellation;
    Timer* timer = Clock::shared().createTimer(this);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, this, [this, timer, cancellation] {
        timer->deleteLater();
        if (cancellation.isCancelled())
            return;
        runDetached(pushDirty(cancellation), {}, QStringLiteral("SyncManager.pushDirty"), &lcSync);
    });
    m_debounceTask = PendingPush{cancellation, timer};
    timer->start(pushDelay(m_consecutiveFailures));
}

QCoro::Task<void> SyncManager::pushDirty(CancellationToken cancellation)
{
    ModelContext* context = m_modelContext;
    if (!context)
        co_return;
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;

    const Marks snapshot = currentMarks();
    clearDirtyState();
    const SyncPushRequest request =
        buildDirtyPushRequest(*context, snapshot.dirtyWords, snapshot.deletedWords, snapshot.dirtyModeIds,
                              snapshot.deletedModeIds, snapshot.dirtyCategories, snapshot.deletedCategories,
                              snapshot.dirtyPrefs);
    if (request.isEmpty()) {
        qCDebug(lcSync) << "pushDirty: nothing to push";
        co_return;
    }

    std::optional<SyncPushResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPush(request, cancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (response && !response->ok) {
        failure = QStringLiteral("the service did not accept the changes (\"ok\": false)");
        response.reset();
    }
    // A reset (sign-out) came while the request was out: these marks belong to that account, and
    // nothing of it may reach the next one. Nor does its outcome count for the next account's
    // back-off.
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pushDirty: the account was signed out meanwhile; its changes are dropped";
        co_return;
    }

    if (response) {
        setConsecutiveFailures(0);
        qCInfo(lcSync).noquote()
            << QStringLiteral("pushDirty OK: %1 words, %2 delWords, %3 modes, %4 delModes, %5 cats, %6 delCats, "
                              "prefs: %7, serverTime: %8")
                   .arg(snapshot.dirtyWords.size())
                   .arg(snapshot.deletedWords.size())
                   .arg(snapshot.dirtyModeIds.size())
                   .arg(snapshot.deletedModeIds.size())
                   .arg(snapshot.dirtyCategories.size())
                   .arg(snapshot.deletedCategories.size())
                   .arg(snapshot.dirtyPrefs ? QStringLiteral("true") : QStringLiteral("false"), redacted(response->serverTime));
        co_return;
    }

    setConsecutiveFailures(m_consecutiveFailures + 1);
    mergeBack(snapshot);
    qCWarning(lcSync).noquote() << QStringLiteral("pushDirty failed (%1/%2): %3")
                                       .arg(m_consecutiveFailures)
                                       .arg(maximumRetries)
                                       .arg(redacted(failure));
    if (m_consecutiveFailures >= maximumRetries) {
        qCWarning(lcSync) << "pushDirty: max retries reached, giving up until next user action";
        co_return;
    }
    schedulePush();
}

void SyncManager::mergeBack(const Marks& snapshot)
{
    // Set union, except that a key marked the other way while the request was out keeps that newer
    // mark alone: every key stays in one set of its pair.
    const auto merged = [](auto current, const auto& returning, const auto& twin) {
        for (const auto& key : returning) {
            if (!twin.contains(key))
                current.insert(key);
        }
        return current;
    };
    setDirtyWords(merged(m_dirtyWords, snapshot.dirtyWords, m_deletedWords));
    setDeletedWords(merged(m_deletedWords, snapshot.deletedWords, m_dirtyWords));
    setDirtyModeIds(merged(m_dirtyModeIds, snapshot.dirtyModeIds, m_deletedModeIds));
    setDeletedModeIds(merged(m_deletedModeIds, snapshot.deletedModeIds, m_dirtyModeIds));
    setDirtyCategories(merged(m_dirtyCategories, snapshot.dirtyCategories, m_deletedCategories));
    setDeletedCategories(merged(m_deletedCategories, snapshot.deletedCategories, m_dirtyCategories));
    if (snapshot.dirtyPrefs && !m_dirtyPrefs) {
        m_dirtyPrefs = true;
        Q_EMIT dirtyPrefsChanged();
    }
    storeMarks();
}

// MARK: - Full push, sync and pull

QCoro::Task<void> SyncManager::pushAll()
{
    ModelContext* context = m_modelContext;
    if (!context)
        co_return;
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const CancellationToken accountCancellation = m_accountCancellation;

    const SyncPushRequest request = buildFullPushRequest(*context);
    if (request.isEmpty()) {
        SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
        qCDebug(lcSync) << "pushAll: nothing to push, marked complete";
        co_return;
    }

    std::optional<SyncPushResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPush(request, accountCancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pushAll: the account was signed out meanwhile; the answer is ignored";
        co_return;
    }
    if (response && !response->ok) {
        failure = QStringLiteral("the service did not accept the changes (\"ok\": false)");
        response.reset();
    }
    if (!response) {
        qCWarning(lcSync).noquote() << QStringLiteral("pushAll failed: %1").arg(redacted(failure));
        co_return;
    }
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    qCInfo(lcSync).noquote() << QStringLiteral("pushAll OK, serverTime: %1").arg(redacted(response->serverTime));
}

QCoro::Task<void> SyncManager::sync()
{
    if (!m_auth.isAuthenticated())
        co_return;
    // A run for an account that has since signed out does not keep this account's run out.
    if (m_isSyncing && m_syncGeneration == m_accountGeneration) {
        qCDebug(lcSync) << "Sync already in progress, skipping";
        co_return;
    }
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const quint64 run = ++m_syncRuns;
    m_syncGeneration = generation;
    setIsSyncing(true);

    if (!SettingsKeys::syncHasCompletedInitialPush.value(m_defaults))
        co_await pushAll();
    if (self && generation == m_accountGeneration)
        co_await pull();
    if (!self)
        co_return;
    if (generation == m_accountGeneration) {
        NotificationCenter::defaultCenter().post(QStringLiteral("syncDidComplete"));
        // Marks left by the previous run of the application go out now that the account is known.
        if (m_restoredMarksWaiting && m_auth.isAuthenticated()) {
            m_restoredMarksWaiting = false;
            if (!currentMarks().isEmpty())
                schedulePush();
        }
    }
    if (run == m_syncRuns)
        setIsSyncing(false);
}

QCoro::Task<void> SyncManager::pull()
{
    if (!m_modelContext) {
        qCWarning(lcSync) << "pull: no modelContext";
        co_return;
    }
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const CancellationToken accountCancellation = m_accountCancellation;
    const std::optional<QString> since = SettingsKeys::syncLastSyncTime.optionalValue(m_defaults);

    std::optional<SyncPullResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPull(since, accountCancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pull: the account was signed out meanwhile; the answer is ignored";
        co_return;
    }
    ModelContext* context = m_modelContext;
    if (response && context) {
        applyPulledWords(response->dictionary, *context);
        applyPulledCategories(response->dictionaryCategories, *context);
        applyPulledModes(response->modes, *context);
        applyPulledPreferences(response->preferences);
        // The server time moves on only with a saved merge: after a failed save the next pull asks
        // again from the same point.
        try {
            context->save();
        } catch (const std::exception& error) {
            failure = describe(error);
            response.reset();
        }
    } else if (response) {
        failure = QStringLiteral("no modelContext");
        response.reset();
    }
    if (!response) {
        qCWarning(lcSync).noquote() << QStringLiteral("pull failed: %1").arg(redacted(failure));
        co_return;
    }
    SettingsKeys::syncLastSyncTime.set(m_defaults, response->serverTime);
    qCInfo(lcSync).noquote() << QStringLiteral("pull OK: %1 dict, %2 cats, %3 modes, %4 prefs")
                                    .arg(response->dictionary.size())
                                    .arg(response->dictionaryCategories.size())
                                    .arg(response->modes.size())
                                    .arg(response->preferences.size());
}

void SyncManager::startSync()
{
    runDetached(sync(), {}, QStringLiteral("SyncManager.sync"), &lcSync);
}

void SyncManager::startPull()
{
    runDetached(pull(), {}, QStringLiteral("SyncManager.pull"), &lcSync);
}

void SyncManager::clearDirtyState()
{
    setDirtyWords({});
    setDeletedWords({});
    setDirtyModeIds({});
    setDeletedModeIds({});
    setDirtyCategories({});
    setDeletedCategories({});
    if (m_dirtyPrefs) {
        m_dirtyPrefs = false;
        Q_EMIT dirtyPrefsChanged();
    }
    storeMarks();
}

void SyncManager::resetSyncState()
{
    // Whatever is still out for the account ends, and what comes back for it is ignored.
    ++m_accountGeneration;
    cancelPendingPush();
    std::exchange(m_accountCancellation, CancellationToken()).cancel();
    m_restoredMarksWaiting = false;
    clearDirtyState();
    SettingsKeys::syncLastSyncTime.remove(m_defaults);
    SettingsKeys::syncHasCompletedInitialPush.remove(m_defaults);
    qCInfo(lcSync) << "Sync state reset";
}

// MARK: - Marks and their storage

bool SyncManager::Marks::isEmpty() const
{
    return dirtyWords.isEmpty() && deletedWords.isEmpty() && dirtyModeIds.isEmpty() && deletedModeIds.isEmpty()
        && dirtyCategories.isEmpty() && deletedCategories.isEmpty() && !dirtyPrefs;
}

SyncManager::Marks SyncManager::currentMarks() const
{
    return {m_dirtyWords, m_deletedWords, m_dirtyModeIds, m_deletedModeIds, m_dirtyCategories, m_deletedCategories,
            m_dirtyPrefs};
}

void SyncManager::storeMarks()
{
    const Marks marks = currentMarks();
    if (marks.isEmpty()) {
        SettingsKeys::syncPendingMarks.remove(m_defaults);
        return;
    }
    QVariantMap stored;
    stored.insert(QLatin1String(storedDirtyWords), sortedTexts(marks.dirtyWords));
    stored.insert(QLatin1String(storedDeletedWords), sortedTexts(marks.deletedWords));
    stored.insert(QLatin1String(storedDirtyModeIds), sortedTexts(modeIdTexts(marks.dirtyModeIds)));
    stored.insert(QLatin1String(storedDeletedModeIds), sortedTexts(modeIdTexts(marks.deletedModeIds)));
    stored.insert(QLatin1String(storedDirtyCategories), sortedTexts(marks.dirtyCategories));
    stored.insert(QLatin1String(storedDeletedCategories), sortedTexts(marks.deletedCategories));
    stored.insert(QLatin1String(storedDirtyPrefs), marks.dirtyPrefs);
    SettingsKeys::syncPendingMarks.set(m_defaults, stored);
}

void SyncManager::loadMarks()
{
    const QVariantMap stored = SettingsKeys::syncPendingMarks.value(m_defaults);
    m_dirtyWords = storedTexts(stored.value(QLatin1String(storedDirtyWords)));
    m_deletedWords = storedTexts(stored.value(QLatin1String(storedDeletedWords)));
    m_dirtyModeIds = storedModeIds(stored.value(QLatin1String(storedDirtyModeIds)));
    m_deletedModeIds = storedModeIds(stored.value(QLatin1String(storedDeletedModeIds)));
    m_dirtyCategories = storedTexts(stored.value(QLatin1String(storedDirtyCategories)));
    m_deletedCategories = storedTexts(stored.value(QLatin1String(storedDeletedCategories)));
    const QVariant prefs = stored.value(QLatin1String(storedDirtyPrefs));
    m_dirtyPrefs = prefs.typeId() == QMetaType::Bool && prefs.toBool();
}

// MARK: - Observable fields

void SyncManager::setIsSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChanged();
}

void SyncManager::setConsecutiveFailures(qint64 failures)
{
    if (m_consecutiveFailures == failures)
        return;
    m_consecutiveFailures = failures;
    Q_EMIT consecutiveFailuresChanged();
}

void SyncManager::setDirtyWords(QSet<QString> words)
{
    if (assignIfChanged(m_dirtyWords, std::move(words)))
        Q_EMIT dirtyWordsChanged();
}

void SyncManager::setDeletedWords(QSet<QString> words)
{
    if (assignIfChanged(m_deletedWords, std::move(words)))
        Q_EMIT deletedWordsChanged();
}

void SyncManager::setDirtyModeIds(QSet<QUuid> ids)
{
    if (assignIfChanged(m_dirtyModeIds, std::move(ids)))
        Q_EMIT dirtyModeIdsChanged();
}

void SyncManager::setDeletedModeIds(QSet<QUuid> ids)
{
    if (assignIfChanged(m_deletedModeIds, std::move(ids)))
        Q_EMIT deletedModeIdsChanged();
}

void SyncManager::setDirtyCategories(QSet<QString> names)
{
    if (assignIfChanged(m_dirtyCategories, std::move(names)))
        Q_EMIT dirtyCategoriesChanged();
}

void SyncManager::setDeletedCategories(QSet<QString> names)
{
    if (assignIfChanged(m_deletedCategories, std::move(names)))
        Q_EMIT deletedCategoriesChanged();
}

const SyncTimestampFormatter& SyncManager::isoFormatter()
{
    static const SyncTimestampFormatter formatter;
    return formatter;
}

// MARK: - Push requests

SyncModePush SyncManager::makeModePush(const DictationMode& mode)
{
    SyncModePush push;
    push.clientId = canonicalText(mode.id());
    push.name = mode.name();
    push.customInstructions = mode.customInstructions();
    push.languageCode = mode.languageCode().value_or(defaultModeLanguageCode);
    push.outputLanguage = mode.outputLanguage();
    push.isDefault = mode.isDefault();
    push.isEnabled = mode.isEnabled();
    push.sortOrder = mode.sortOrder();
    push.iconName = mode.iconName().value_or(defaultModeIconName);
    for (const auto& binding : mode.appBindings())
        push.appBindings.append({binding->bundleID(), binding->displayName()});
    for (const auto& binding : mode.urlBindings())
        push.urlBindings.append({binding->pattern()});
    push.updatedAt = isoFormatter().string(mode.updatedAt());
    return push;
}

SyncPushRequest SyncManager::buildFullPushRequest(ModelContext& context) const
{
    const auto words = fetchAll<DictionaryWord>(context);
    const auto modes = fetchAll<DictationMode>(context);
    const auto categories = fetchAll<DictionaryCategoryMeta>(context);

    SyncPushRequest request;
    if (!words.isEmpty() || !categories.isEmpty()) {
        QList<SyncDictionaryWordPush> wordPushes;
        for (const auto& word : words)
            wordPushes.append(makeWordPush(*word));
        QList<SyncDictionaryCategoryPush> live;
        QStringList tombstones;
        sortCategories(categories, live, tombstones);

        SyncDictionaryPush dictionary;
        dictionary.upsert = unlessEmpty(std::move(wordPushes));
        dictionary.categories = unlessEmpty(std::move(live));
        dictionary.deleteCategories = unlessEmpty(std::move(tombstones));
        request.dictionary = std::move(dictionary);
    }
    if (!modes.isEmpty()) {
        QList<SyncModePush> modePushes;
        for (const auto& mode : modes)
            modePushes.append(makeModePush(*mode));
        request.modes = SyncModesPush{std::move(modePushes), std::nullopt};
    }
    request.preferences = collectPreferences();
    return request;
}

SyncPushRequest SyncManager::buildDirtyPushRequest(ModelContext& context, const QSet<QString>& dirtyWords,
                                                   const QSet<QString>& deletedWords, const QSet<QUuid>& dirtyModeIds,
                                                   const QSet<QUuid>& deletedModeIds,
                                                   const QSet<QString>& dirtyCategories,
                                                   const QSet<QString>& deletedCategories, bool dirtyPrefs) const
{
    SyncPushRequest request;
    if (!dirtyWords.isEmpty() || !deletedWords.isEmpty() || !dirtyCategories.isEmpty() || !deletedCategories.isEmpty()) {
        SyncDictionaryPush dictionary;
        if (!dirtyWords.isEmpty()) {
            QList<SyncDictionaryWordPush> upsert;
            for (const auto& word : fetchAll<DictionaryWord>(context)) {
                if (dirtyWords.contains(word->word()))
                    upsert.append(makeWordPush(*word));
            }
            dictionary.upsert = unlessEmpty(std::move(upsert));
        }
        dictionary.deleted = unlessEmpty(QStringList(deletedWords.cbegin(), deletedWords.cend()));

        QStringList deleteCategories(deletedCategories.cbegin(), deletedCategories.cend());
        if (!dirtyCategories.isEmpty()) {
            QList<std::shared_ptr<DictionaryCategoryMeta>> marked;
            for (const auto& category : fetchAll<DictionaryCategoryMeta>(context)) {
                if (dirtyCategories.contains(category->name()))
                    marked.append(category);
            }
            QList<SyncDictionaryCategoryPush> live;
            QStringList tombstones;
            sortCategories(marked, live, tombstones);
            dictionary.categories = unlessEmpty(std::move(live));
            for (const QString& name : std::as_const(tombstones)) {
                if (!deletedCategories.contains(name))
                    deleteCategories.append(name);
            }
        }
        dictionary.deleteCategories = unlessEmpty(std::move(deleteCategories));
        request.dictionary = std::move(dictionary);
    }

    if (!dirtyModeIds.isEmpty() || !deletedModeIds.isEmpty()) {
        SyncModesPush modes;
        QList<SyncModePush> upsert;
        for (const auto& mode : fetchAll<DictationMode>(context)) {
            if (dirtyModeIds.contains(mode->id()))
                upsert.append(makeModePush(*mode));
        }
        modes.upsert = unlessEmpty(std::move(upsert));
        QStringList deleted;
        for (const QUuid& id : deletedModeIds)
            deleted.append(canonicalText(id));
        modes.deleted = unlessEmpty(std::move(deleted));
        request.modes = std::move(modes);
    }

    if (dirtyPrefs)
        request.preferences = collectPreferences();
    return request;
}

// MARK: - Pulled changes

void SyncManager::applyPulledWords(const QList<SyncDictionaryWordPull>& words, ModelContext& context)
{
    for (const SyncDictionaryWordPull& entry : words) {
        // The context's fetches see its pending changes, so a word inserted earlier in this pass is
        // found here and goes through the same rule.
        const auto found = firstWhere<DictionaryWord>(context, QStringLiteral("word"), entry.word);
        if (entry.isDeleted) {
            if (found)
                context.remove(found);
            continue;
        }
        if (!found) {
            auto word = std::make_shared<DictionaryWord>(entry.word, entry.category, false);
            word->setUpdatedAt(pulledTime(entry.updatedAt));
            context.insert(word);
            continue;
        }
        if (!pulledEntryWins(found->updatedAt(), entry.updatedAt))
            continue;
        found->setCategory(entry.category);
        found->setUpdatedAt(pulledTime(entry.updatedAt));
    }
}

void SyncManager::applyPulledCategories(const QList<SyncDictionaryCategoryPull>& categories, ModelContext& context)
{
    for (const SyncDictionaryCategoryPull& entry : categories) {
        const auto found = firstWhere<DictionaryCategoryMeta>(context, QStringLiteral("name"), entry.name);
        if (entry.isDeleted) {
            // The row stays as a tombstone, its other fields as they were; an unknown name makes none.
            if (found) {
                found->setIsDeleted(true);
                found->setUpdatedAt(pulledTime(entry.updatedAt));
            }
            continue;
        }
        if (!found) {
            auto category = std::make_shared<DictionaryCategoryMeta>(entry.name, entry.originalName, entry.icon);
            category->setIsDeleted(false);
            category->setUpdatedAt(pulledTime(entry.updatedAt));
            context.insert(category);
            continue;
        }
        if (!pulledEntryWins(found->updatedAt(), entry.updatedAt))
            continue;
        found->setOriginalName(entry.originalName);
        found->setIcon(entry.icon);
        found->setIsDeleted(false);
        found->setUpdatedAt(pulledTime(entry.updatedAt));
    }
}

void SyncManager::applyPulledModes(const QList<SyncModePull>& modes, ModelContext& context)
{
    // One fetch for the whole pass. Modes created by the pass join the index: a second entry for the
    // same new id then goes through the last-writer rule instead of being inserted again (the store
    // would merge both into one row that carries the bindings of both). A mode the pass deletes
    // leaves the index, so that a later entry for its id creates it anew, as the words pass does;
    // changing the deleted object instead would fail the whole save.
    QHash<QUuid, std::shared_ptr<DictationMode>> index;
    for (const auto& mode : fetchAll<DictationMode>(context)) {
        if (!index.contains(mode->id()))
            index.insert(mode->id(), mode);
    }

    for (const SyncModePull& entry : modes) {
        const std::optional<QUuid> id = uuidFromText(entry.clientId);
        if (!id)
            continue;
        const std::shared_ptr<DictationMode> found = index.value(*id);
        if (entry.isDeleted) {
            if (found) {
                context.remove(found);
                index.remove(*id);
            }
            continue;
        }
        if (!found) {
            auto mode = std::make_shared<DictationMode>(entry.name, entry.customInstructions, entry.languageCode,
                                                        entry.outputLanguage, entry.isDefault, entry.sortOrder,
                                                        entry.iconName, entry.isEnabled);
            mode->setId(*id);
            mode->setUpdatedAt(pulledTime(entry.updatedAt));
            context.insert(mode);
            index.insert(*id, mode);
            replaceBindings(mode, entry.appBindings, entry.urlBindings, context);
            continue;
        }
        if (!pulledEntryWins(found->updatedAt(), entry.updatedAt))
            continue;
        found->setName(entry.name);
        found->setCustomInstructions(entry.customInstructions);
        found->setLanguageCode(entry.languageCode);
        found->setOutputLanguage(entry.outputLanguage);
        found->setIsDefault(entry.isDefault);
        found->setIsEnabled(entry.isEnabled);
        found->setSortOrder(entry.sortOrder);
        found->setIconName(entry.iconName);
        found->setUpdatedAt(pulledTime(entry.updatedAt));
        replaceBindings(found, entry.appBindings, entry.urlBindings, context);
    }
}

void SyncManager::replaceBindings(const std::shared_ptr<DictationMode>& mode, const QList<SyncAppBindingPull>& apps,
                                  const QList<SyncUrlBindingPull>& urls, ModelContext& context)
{
    // Bindings are never matched: the pulled set replaces the whole local one, even an equal one.
    for (const auto& binding : mode->appBindings())
        context.remove(binding);
    for (const auto& binding : mode->urlBindings())
        context.remove(binding);
    for (const SyncAppBindingPull& pulled : apps) {
        auto binding = std::make_shared<AppBinding>(pulled.bundleId, pulled.displayName);
        binding->setMode(mode);
        context.insert(binding);
    }
    for (const SyncUrlBindingPull& pulled : urls) {
        auto binding = std::make_shared<URLBinding>(pulled.pattern);
        binding->setMode(mode);
        context.insert(binding);
    }
}

// MARK: - Synced preferences

std::optional<QString> SyncManager::encodePreferenceValue(const QString& localKey) const
{
    const QVariant value = m_defaults.object(localKey);
    switch (value.typeId()) {
    case QMetaType::QString:
        return jsonStringLiteral(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
        return shortestNumberText(value.toFloat());
    case QMetaType::Double:
        return shortestNumberText(value.toDouble());
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap: {
        if (!isJSONCompatible(value))
            return std::nullopt;
        const QJsonDocument document = value.typeId() == QMetaType::QVariantList
                                           ? QJsonDocument(QJsonArray::fromVariantList(value.toList()))
                                           : QJsonDocument(QJsonObject::fromVariantMap(value.toMap()));
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    default:
        return std::nullopt;
    }
}

std::optional<QList<SyncPreferencePush>> SyncManager::collectPreferences() const
{
    const QString now = isoFormatter().string(Clock::shared().now());
    QList<SyncPreferencePush> entries;
    for (const SyncedPreferenceKey& row : syncedPreferences) {
        if (const auto value = encodePreferenceValue(QLatin1String(row.localKey)))
            entries.append({QLatin1String(row.syncKey), *value, now});
    }
    return unlessEmpty(std::move(entries));
}

void SyncManager::applyPulledPreferences(const QList<SyncPreferencePull>& preferences)
{
    // The pulled value always replaces the local one: "updatedAt" is not read.
    for (const SyncPreferencePull& entry : preferences) {
        const SyncedPreferenceKey* row = targetOfPulledKey(entry.key);
        if (!row)
            continue;
        const std::optional<QJsonValue> parsed = parsePulledValue(entry.value);
        if (!parsed || parsed->isNull())
            continue;
        if (const std::optional<QVariant> stored = row->storedValue(*parsed))
            m_defaults.set(QLatin1String(row->localKey), *stored);
    }
}

} // namespace vantu
