#include "Sync/SyncManager.h"

#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <iterator>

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

} // namespace

std::span<const SyncManager::SyncedPreferenceKey> SyncManager::syncedPreferenceKeys()
{
    return syncedPreferences;
}

SyncManager::SyncManager(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {}

SyncManager::~SyncManager() = default;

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
