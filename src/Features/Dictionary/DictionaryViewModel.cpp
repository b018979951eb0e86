#include "Features/Dictionary/DictionaryViewModel.h"

#include "Dictation/Glossary.h"
#include "Features/Dictionary/TypedText.h"
#include "Foundation/Clock.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vantu {

namespace {

void saveIgnoringFailure(ModelContext& context)
{
    try {
        context.save();
    } catch (const PersistenceError&) {
        // The changes stay pending and go to the store with the next save that succeeds.
    }
}

std::optional<DictionaryViewModel::Words> fetchAllWords(ModelContext& context)
{
    try {
        return context.fetch<DictionaryWord>();
    } catch (const PersistenceError&) {
        return std::nullopt;
    }
}

// Another word of the context that holds `text`; none when there is none. Throws PersistenceError.
std::shared_ptr<DictionaryWord> otherWordWithText(ModelContext& context, const DictionaryWord& word, const QString& text)
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(QStringLiteral("word"), text);
    for (const auto& candidate : context.fetch<DictionaryWord>(descriptor)) {
        if (candidate.get() != &word)
            return candidate;
    }
    return nullptr;
}

} // namespace

DictionaryViewModel::DictionaryViewModel(QObject* parent) : QObject(parent) {}

DictionaryViewModel::~DictionaryViewModel() = default;

// MARK: - State

void DictionaryViewModel::setNewWord(const QString& text)
{
    if (m_newWord == text)
        return;
    m_newWord = text;
    Q_EMIT newWordChanged();
}

void DictionaryViewModel::setNewWordCategory(const std::optional<QString>& category)
{
    if (m_newWordCategory == category)
        return;
    m_newWordCategory = category;
    Q_EMIT newWordCategoryChanged();
}

void DictionaryViewModel::setShowAddAlert(bool show)
{
    if (m_showAddAlert == show)
        return;
    m_showAddAlert = show;
    Q_EMIT showAddAlertChanged();
}

void DictionaryViewModel::setFilterCategory(const std::optional<QString>& category)
{
    if (m_filterCategory == category)
        return;
    m_filterCategory = category;
    Q_EMIT filterCategoryChanged();
}

void DictionaryViewModel::setSortOrder(DictionarySortOrder order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    Q_EMIT sortOrderChanged();
}

void DictionaryViewModel::setEditingCategory(const std::optional<QString>& category)
{
    if (m_editingCategory == category)
        return;
    m_editingCategory = category;
    Q_EMIT editingCategoryChanged();
}

void DictionaryViewModel::setEditCategoryText(const QString& text)
{
    if (m_editCategoryText == text)
        return;
    m_editCategoryText = text;
    Q_EMIT editCategoryTextChanged();
}

void DictionaryViewModel::setCategories(const QStringList& names)
{
    if (m_categories == names)
        return;
    m_categories = names;
    Q_EMIT categoriesChanged();
}

void DictionaryViewModel::report(const std::function<void(const QString&)>& hook, const QString& value) const
{
    if (hook)
        hook(value);
}

// MARK: - Word list and category list

DictionaryViewModel::Words DictionaryViewModel::filteredWords(const Words& words, const QString& searchText,
                                                              const QSet<PersistentIdentifier>& droppedWordIDs,
                                                              const std::optional<QString>& filterCategory,
                                                              DictionarySortOrder sortOrder)
{
    Words shown;
    for (const auto& word : words) {
        bool keep;
        if (!searchText.isEmpty()) {
            keep = word->word().contains(searchText, Qt::CaseInsensitive);
        } else if (!filterCategory) {
            keep = true;
        } else if (filterCategory->isEmpty()) {
            const std::optional<QString> category = word->category();
            keep = !category || category->isEmpty();
        } else {
            keep = word->category() == *filterCategory;
        }
        if (keep && !droppedWordIDs.isEmpty() && droppedWordIDs.contains(word->persistentModelID()))
            keep = false;
        if (keep)
            shown.append(word);
    }

    using Word = std::shared_ptr<DictionaryWord>;
    switch (sortOrder.value()) {
    case DictionarySortOrder::newestFirst:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Word& a, const Word& b) { return a->createdAt() > b->createdAt(); });
        break;
    case DictionarySortOrder::oldestFirst:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Word& a, const Word& b) { return a->createdAt() < b->createdAt(); });
        break;
    case DictionarySortOrder::nameAZ:
    case DictionarySortOrder::nameZA: {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const bool ascending = sortOrder == DictionarySortOrder::nameAZ;
        std::stable_sort(shown.begin(), shown.end(), [&](const Word& a, const Word& b) {
            const int order = collator.compare(a->word(), b->word());
            return ascending ? order < 0 : order > 0;
        });
        break;
    }
    }
    return shown;
}

void DictionaryViewModel::refreshCategories(ModelContext& context)
{
    const QStringList builtIns = DictionaryCategoryStore::defaultCategoryNames(context);
    const QSet<QString> tombstoned = DictionaryCategoryStore::deletedCategoryNames(context);

    // The categories of the words and the categories that only have a row (made before any word
    // was filed in them), sorted together by code point.
    QList<std::optional<QString>> others;
    for (const Glossary::UserWord& row : Glossary::fetchUserRows(context))
        others.append(row.category);
    for (const QString& name : DictionaryCategoryStore::ownCategoryNames(context))
        others.append(name);

    QStringList names;
    QSet<QString> taken;
    for (const QString& name : builtIns) {
        if (!taken.contains(name)) {
            taken.insert(name);
            names.append(name);
        }
    }
    for (const QString& name : Glossary::sortedCategoryNames(others)) {
        if (!tombstoned.contains(name) && !taken.contains(name)) {
            taken.insert(name);
            names.append(name);
        }
    }
    setCategories(names);
}

// MARK: - Words

void DictionaryViewModel::addWord(ModelContext& context)
{
    const QString text = TypedText::trimmed(m_newWord);
    if (text.isEmpty())
        return;
    // An existing row with this text takes the new values at the save (the text is unique).
    context.insert(std::make_shared<DictionaryWord>(text, m_newWordCategory, false));
    saveIgnoringFailure(context);
    setNewWord(QString());
    setNewWordCategory(std::nullopt);
    report(m_neighbours.markWordDirty, text);
}

void DictionaryViewModel::assignCategory(const std::shared_ptr<DictionaryWord>& word,
                                         const std::optional<QString>& category)
{
    word->setCategory(category);
    word->setUpdatedAt(Clock::shared().now());
    if (ModelContext* context = word->modelContext())
        saveIgnoringFailure(*context);
    report(m_neighbours.markWordDirty, word->word());
}

void DictionaryViewModel::renameWord(const std::shared_ptr<DictionaryWord>& word, const QString& text)
{
    const QString newText = TypedText::trimmed(text);
    const QString oldText = word->word();
    if (newText.isEmpty() || newText == oldText)
        return;
    ModelContext* context = word->modelContext();
    std::shared_ptr<DictionaryWord> holder;
    if (context) {
        try {
            holder = otherWordWithText(*context, *word, newText);
        } catch (const PersistenceError&) {
            // Without knowing whether the text is taken, renaming could give two rows one text.
            return;
        }
    }
    if (holder) {
        holder->setCategory(word->category());
        holder->setUpdatedAt(Clock::shared().now());
        context->remove(word);
    } else {
        word->setWord(newText);
        word->setUpdatedAt(Clock::shared().now());
    }
    if (context)
        saveIgnoringFailure(*context);
    report(m_neighbours.markWordDeleted, oldText);
    report(m_neighbours.markWordDirty, newText);
}

void DictionaryViewModel::deleteWord(const std::shared_ptr<DictionaryWord>& word, ModelContext& context)
{
    const QString text = word->word();
    try {
        context.remove(word);
    } catch (const PersistenceError&) {
        return;  // a word of another context: nothing was deleted
    }
    saveIgnoringFailure(context);
    report(m_neighbours.markWordDeleted, text);
}

// MARK: - Categories

void DictionaryViewModel::deleteCategory(const QString& name, ModelContext& context)
{
    const std::optional<Words> words = fetchAllWords(context);
    if (!words)
        return;
    for (const auto& word : *words) {
        if (word->category() != name)
            continue;
        word->setCategory(std::nullopt);
        word->setUpdatedAt(Clock::shared().now());
        report(m_neighbours.markWordDirty, word->word());
    }
    DictionaryCategoryStore::resetIcon(name, context);
    // A tombstone keeps the category out of the list here and carries the deletion to the user's
    // other machines; a row left live would list the category again at the next refresh.
    if (DictionaryCategoryStore::isDefaultCategory(name, context) || DictionaryCategoryStore::hasRow(name, context))
        DictionaryCategoryStore::markCategoryDeleted(name, context);
    saveIgnoringFailure(context);
    report(m_neighbours.markCategoryDeleted, name);
    refreshCategories(context);
}

void DictionaryViewModel::renameCategory(const QString& from, const QString& to, ModelContext& context)
{
    const QString name = TypedText::trimmed(to);
    if (name.isEmpty() || name == from)
        return;
    const std::optional<Words> words = fetchAllWords(context);
    if (!words)
        return;
    for (const auto& word : *words) {
        if (word->category() != from)
            continue;
        word->setCategory(name);
        word->setUpdatedAt(Clock::shared().now());
        report(m_neighbours.markWordDirty, word->word());
    }
    DictionaryCategoryStore::renameCategory(from, name, context);
    // True here only for a built-in name: the rename above left no row named `from` that carries
    // an `originalName`.
    if (DictionaryCategoryStore::isDefaultCategory(from, context))
        DictionaryCategoryStore::recordDefaultRename(from, name, context);
    saveIgnoringFailure(context);
    report(m_neighbours.markCategoryDeleted, from);
    report(m_neighbours.markCategoryDirty, name);
    if (m_filterCategory == from)
        setFilterCategory(name);
    refreshCategories(context);
}

} // namespace vantu
