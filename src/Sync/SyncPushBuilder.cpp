#include "Sync/SyncPushBuilder.h"

#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"
#include "Sync/SyncFetch.h"
#include "Sync/SyncIdentifiers.h"
#include "Sync/SyncTimestampFormatter.h"
#include "Sync/SyncedPreferences.h"

namespace vantu {

namespace {

// What a mode without its own speech language or icon is sent with.
const QString defaultModeLanguageCode = QStringLiteral("zh-TW");
const QString defaultModeIconName = QStringLiteral("text.bubble");

QString wireTime(const QDateTime& date)
{
    return SyncTimestampFormatter::shared().string(date);
}

SyncDictionaryWordPush makeWordPush(const DictionaryWord& word)
{
    return {word.word(), word.category(), wireTime(word.updatedAt())};
}

SyncDictionaryCategoryPush makeCategoryPush(const DictionaryCategoryMeta& category)
{
    return {category.name(), category.originalName(), category.icon(), wireTime(category.updatedAt())};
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

} // namespace

SyncModePush SyncPushBuilder::makeModePush(const DictationMode& mode)
{
    SyncModePush push;
    push.clientId = canonicalModeIdText(mode.id());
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
    push.updatedAt = wireTime(mode.updatedAt());
    return push;
}

SyncPushRequest SyncPushBuilder::fullRequest(ModelContext& context) const
{
    const auto words = fetchAllOrNone<DictionaryWord>(context);
    const auto modes = fetchAllOrNone<DictationMode>(context);
    const auto categories = fetchAllOrNone<DictionaryCategoryMeta>(context);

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
    request.preferences = m_preferences.collect();
    return request;
}

SyncPushRequest SyncPushBuilder::dirtyRequest(ModelContext& context, const QSet<QString>& dirtyWords,
                                              const QSet<QString>& deletedWords, const QSet<QUuid>& dirtyModeIds,
                                              const QSet<QUuid>& deletedModeIds, const QSet<QString>& dirtyCategories,
                                              const QSet<QString>& deletedCategories, bool dirtyPrefs) const
{
    SyncPushRequest request;
    if (!dirtyWords.isEmpty() || !deletedWords.isEmpty() || !dirtyCategories.isEmpty() || !deletedCategories.isEmpty()) {
        SyncDictionaryPush dictionary;
        if (!dirtyWords.isEmpty()) {
            QList<SyncDictionaryWordPush> upsert;
            for (const auto& word : fetchAllOrNone<DictionaryWord>(context)) {
                if (dirtyWords.contains(word->word()))
                    upsert.append(makeWordPush(*word));
            }
            dictionary.upsert = unlessEmpty(std::move(upsert));
        }
        dictionary.deleted = unlessEmpty(QStringList(deletedWords.cbegin(), deletedWords.cend()));

        QStringList deleteCategories(deletedCategories.cbegin(), deletedCategories.cend());
        if (!dirtyCategories.isEmpty()) {
            QList<std::shared_ptr<DictionaryCategoryMeta>> marked;
            for (const auto& category : fetchAllOrNone<DictionaryCategoryMeta>(context)) {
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
        for (const auto& mode : fetchAllOrNone<DictationMode>(context)) {
            if (dirtyModeIds.contains(mode->id()))
                upsert.append(makeModePush(*mode));
        }
        modes.upsert = unlessEmpty(std::move(upsert));
        QStringList deleted;
        for (const QUuid& id : deletedModeIds)
            deleted.append(canonicalModeIdText(id));
        modes.deleted = unlessEmpty(std::move(deleted));
        request.modes = std::move(modes);
    }

    if (dirtyPrefs)
        request.preferences = m_preferences.collect();
    return request;
}

} // namespace vantu
