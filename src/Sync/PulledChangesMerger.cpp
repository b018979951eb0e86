#include "Sync/PulledChangesMerger.h"

#include "Foundation/Log.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"
#include "Sync/ConcurrentEdits.h"
#include "Sync/SyncFetch.h"
#include "Sync/SyncIdentifiers.h"
#include "Sync/SyncTimestampFormatter.h"

VANTU_LOGGING_CATEGORY(lcSyncMerge, "SyncManager")

namespace vantu {

namespace {

// Entries merged between two looks at the cancellation token.
constexpr qsizetype cancellationStride = 512;

const SyncTimestampFormatter& formatter()
{
    return SyncTimestampFormatter::shared();
}

// Code-point order of two texts: UTF-8 bytes sort in that order (QString's own comparison orders
// UTF-16 code units, which differs above U+FFFF).
int compareByCodePoint(const QString& a, const QString& b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    return left < right ? -1 : (right < left ? 1 : 0);
}

} // namespace

bool PulledChangesMerger::isBeyondLocalClock(const QString& pulledTime, const QDateTime& now)
{
    const std::optional<QDateTime> date = formatter().date(pulledTime);
    return date && *date > now.addSecs(futureMarginSeconds);
}

PulledChangesMerger::PulledChangesMerger(ModelContext& context, LocalChanges local, QDateTime now,
                                         CancellationToken cancellation)
    : m_context(context)
    , m_local(std::move(local))
    , m_now(std::move(now))
    , m_cancellation(std::move(cancellation))
{
}

PulledChangesMerger::~PulledChangesMerger() = default;

PulledChangesMerger::PulledTime PulledChangesMerger::pulledTime(const QString& text, const char* kind,
                                                                const QString& key)
{
    const std::optional<QDateTime> date = formatter().date(text);
    if (date && *date > m_now.addSecs(futureMarginSeconds)) {
        // A machine with its clock years ahead would otherwise win every later comparison.
        const QString logged = QLatin1String(kind) + QLatin1Char('/') + key;
        if (!m_clampsLogged.contains(logged)) {
            m_clampsLogged.insert(logged);
            qCWarning(lcSyncMerge).noquote()
                << QStringLiteral("pull: the %1 %2 carries updatedAt %3, beyond the local clock; it counts as now")
                       .arg(QLatin1String(kind), redacted(key), text);
        }
        return {formatter().string(m_now), m_now, true};
    }
    return {text, date.value_or(m_now), false};
}

bool PulledChangesMerger::pulledWins(const QDateTime& localUpdatedAt, const PulledTime& pulled, bool localDirty) const
{
    if (pulled.clamped && localDirty)
        return false;
    return compareByCodePoint(formatter().string(localUpdatedAt), pulled.text) < 0;
}

bool PulledChangesMerger::keptOverDeletion(const QDateTime& localUpdatedAt, const PulledTime& pulled,
                                           bool localDirty) const
{
    return localDirty || compareByCodePoint(formatter().string(localUpdatedAt), pulled.text) > 0;
}

template <class Key>
void PulledChangesMerger::keep(QSet<Key>& kept, const Key& key, const char* kind, const QString& shownKey)
{
    if (kept.contains(key))
        return;
    kept.insert(key);
    qCInfo(lcSyncMerge).noquote()
        << QStringLiteral("pull: the %1 %2 changed here after its deletion elsewhere; it stays and is pushed again")
               .arg(QLatin1String(kind), shownKey);
}

void PulledChangesMerger::checkCancellation(qsizetype index) const
{
    if (index % cancellationStride == 0)
        m_cancellation.throwIfCancelled();
}

// MARK: - Look-ups

void PulledChangesMerger::lookUpWords()
{
    // The store keeps each key once; should it ever hold two, the first is the one merged.
    auto& index = m_words.emplace();
    for (const auto& word : fetchAllOrNone<DictionaryWord>(m_context)) {
        if (!index.contains(word->word()))
            index.insert(word->word(), word);
    }
}

void PulledChangesMerger::lookUpCategories()
{
    auto& index = m_categories.emplace();
    for (const auto& category : fetchAllOrNone<DictionaryCategoryMeta>(m_context)) {
        if (!index.contains(category->name()))
            index.insert(category->name(), category);
    }
}

void PulledChangesMerger::lookUpModes()
{
    auto& index = m_modes.emplace();
    for (const auto& mode : fetchAllOrNone<DictationMode>(m_context)) {
        if (!index.contains(mode->id()))
            index.insert(mode->id(), mode);
    }
}

// MARK: - Words

void PulledChangesMerger::mergeWords(const QList<SyncDictionaryWordPull>& words)
{
    if (words.isEmpty())
        return;
    if (!m_words)
        lookUpWords();
    auto& index = *m_words;
    const ConcurrentEdits* edits = m_local.editsDuringMerge.get();
    for (qsizetype i = 0; i < words.size(); ++i) {
        checkCancellation(i);
        const SyncDictionaryWordPull& entry = words.at(i);
        if (edits && edits->containsWord(entry.word))
            continue;
        const std::shared_ptr<DictionaryWord> found = index.value(entry.word);
        const PulledTime time = pulledTime(entry.updatedAt, "word", entry.word);
        const bool dirty = m_local.dirtyWords.contains(entry.word);
        if (entry.isDeleted) {
            if (!found)
                continue;
            if (keptOverDeletion(found->updatedAt(), time, dirty)) {
                keep(m_kept.words, entry.word, "word", redacted(entry.word));
                continue;
            }
            m_context.remove(found);
            index.remove(entry.word);
            continue;
        }
        if (!found) {
            auto word = std::make_shared<DictionaryWord>(entry.word, entry.category, false);
            word->setUpdatedAt(time.date);
            m_context.insert(word);
            index.insert(entry.word, word);
            continue;
        }
        if (!pulledWins(found->updatedAt(), time, dirty))
            continue;
        found->setCategory(entry.category);
        found->setUpdatedAt(time.date);
    }
}

// MARK: - Categories

void PulledChangesMerger::mergeCategories(const QList<SyncDictionaryCategoryPull>& categories)
{
    if (categories.isEmpty())
        return;
    if (!m_categories)
        lookUpCategories();
    auto& index = *m_categories;
    const ConcurrentEdits* edits = m_local.editsDuringMerge.get();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        checkCancellation(i);
        const SyncDictionaryCategoryPull& entry = categories.at(i);
        if (edits && edits->containsCategory(entry.name))
            continue;
        const std::shared_ptr<DictionaryCategoryMeta> found = index.value(entry.name);
        const PulledTime time = pulledTime(entry.updatedAt, "category", entry.name);
        const bool dirty = m_local.dirtyCategories.contains(entry.name);
        if (entry.isDeleted) {
            // The row stays as a tombstone, its other fields as they were; an unknown name makes none.
            if (!found)
                continue;
            if (!found->isDeleted() && keptOverDeletion(found->updatedAt(), time, dirty)) {
                keep(m_kept.categories, entry.name, "category", redacted(entry.name));
                continue;
            }
            found->setIsDeleted(true);
            found->setUpdatedAt(time.date);
            continue;
        }
        if (!found) {
            auto category = std::make_shared<DictionaryCategoryMeta>(entry.name, entry.originalName, entry.icon);
            category->setIsDeleted(false);
            category->setUpdatedAt(time.date);
            m_context.insert(category);
            index.insert(entry.name, category);
            continue;
        }
        if (!pulledWins(found->updatedAt(), time, dirty))
            continue;
        found->setOriginalName(entry.originalName);
        found->setIcon(entry.icon);
        found->setIsDeleted(false);
        found->setUpdatedAt(time.date);
    }
}

// MARK: - Modes

void PulledChangesMerger::mergeModes(const QList<SyncModePull>& modes)
{
    if (modes.isEmpty())
        return;
    if (!m_modes)
        lookUpModes();
    // Modes created by the pass join the index: a second entry for the same new id then goes
    // through the last-writer rule instead of being inserted again (the store would merge both
    // into one row that carries the bindings of both). A mode the pass deletes leaves the index,
    // so that a later entry for its id creates it anew; changing the deleted object instead would
    // fail the whole save.
    auto& index = *m_modes;
    const ConcurrentEdits* edits = m_local.editsDuringMerge.get();
    for (qsizetype i = 0; i < modes.size(); ++i) {
        checkCancellation(i);
        const SyncModePull& entry = modes.at(i);
        const std::optional<QUuid> id = modeIdFromText(entry.clientId);
        if (!id || (edits && edits->containsMode(*id)))
            continue;
        const std::shared_ptr<DictationMode> found = index.value(*id);
        const PulledTime time = pulledTime(entry.updatedAt, "mode", canonicalModeIdText(*id));
        const bool dirty = m_local.dirtyModeIds.contains(*id);
        if (entry.isDeleted) {
            if (!found)
                continue;
            if (keptOverDeletion(found->updatedAt(), time, dirty)) {
                keep(m_kept.modeIds, *id, "mode", canonicalModeIdText(*id));
                continue;
            }
            m_context.remove(found);
            index.remove(*id);
            continue;
        }
        if (!found) {
            auto mode = std::make_shared<DictationMode>(entry.name, entry.customInstructions, entry.languageCode,
                                                        entry.outputLanguage, entry.isDefault, entry.sortOrder,
                                                        entry.iconName, entry.isEnabled);
            mode->setId(*id);
            mode->setUpdatedAt(time.date);
            m_context.insert(mode);
            index.insert(*id, mode);
            replaceBindings(mode, entry.appBindings, entry.urlBindings, m_context);
            continue;
        }
        if (!pulledWins(found->updatedAt(), time, dirty))
            continue;
        found->setName(entry.name);
        found->setCustomInstructions(entry.customInstructions);
        found->setLanguageCode(entry.languageCode);
        found->setOutputLanguage(entry.outputLanguage);
        found->setIsDefault(entry.isDefault);
        found->setIsEnabled(entry.isEnabled);
        found->setSortOrder(entry.sortOrder);
        found->setIconName(entry.iconName);
        found->setUpdatedAt(time.date);
        replaceBindings(found, entry.appBindings, entry.urlBindings, m_context);
    }
}

void PulledChangesMerger::replaceBindings(const std::shared_ptr<DictationMode>& mode,
                                          const QList<SyncAppBindingPull>& apps, const QList<SyncUrlBindingPull>& urls,
                                          ModelContext& context)
{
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

// MARK: - A whole pull on a worker

PulledChangesMerger::Kept PulledChangesMerger::mergeInOwnContext(ModelContainer& container,
                                                                 const SyncPullResponse& response, LocalChanges local,
                                                                 const QDateTime& now,
                                                                 const CancellationToken& cancellation)
{
    const std::unique_ptr<ModelContext> context = container.makeContext();
    PulledChangesMerger merger(*context, std::move(local), now, cancellation);
    // The write lock first, then the look-ups: no other context can change a row between the read
    // and the write. An edit the user saved before reads as the local row (with its new time); one
    // the user makes from now on is among the concurrent edits and left alone, and its save waits
    // for this one and lands on top.
    context->beginWriting();
    merger.mergeWords(response.dictionary);
    merger.mergeCategories(response.dictionaryCategories);
    merger.mergeModes(response.modes);
    cancellation.throwIfCancelled();
    context->save();
    return merger.keptOverDeletions();
}

} // namespace vantu
