#include "Dictation/Glossary.h"

#include "Dictation/RemoteDictionaryManager.h"
#include "Foundation/Log.h"
#include "Foundation/VantuError.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>

VANTU_LOGGING_CATEGORY(lcGlossary, "Glossary")

namespace vantu {

namespace {

// Strings that are canonically equivalent share this key.
QString equivalenceKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

QList<Glossary::UserWord> Glossary::fetchUserRows(ModelContext& context)
{
    QList<UserWord> rows;
    try {
        FetchDescriptor descriptor;
        descriptor.sortBy = {SortDescriptor::forward(QStringLiteral("createdAt"))};
        for (const auto& word : context.fetch<DictionaryWord>(descriptor))
            rows.append({word->word(), word->category()});
    } catch (const std::exception& error) {
        qCWarning(lcGlossary).noquote() << QStringLiteral("Failed to read the dictionary words: %1").arg(describe(error));
        return {};
    }
    return rows;
}

QStringList Glossary::fetchUserWords(ModelContext& context)
{
    QStringList words;
    for (const UserWord& row : fetchUserRows(context))
        words.append(row.word);
    return words;
}

QCoro::Task<QList<SystemDictionary::Group>> Glossary::systemDictionaryGroups()
{
    co_return systemGroups(RemoteDictionaryManager::shared().cachedGroups());
}

QCoro::Task<QStringList> Glossary::systemDictionaryWords()
{
    co_return wordsOf(co_await systemDictionaryGroups());
}

QCoro::Task<QStringList> Glossary::mergedVocabulary(ModelContext& context)
{
    const QStringList userWords = fetchUserWords(context);
    const QStringList systemWords = co_await systemDictionaryWords();
    co_return mergeVocabulary(systemWords, userWords);
}

QCoro::Task<std::optional<QString>> Glossary::glossaryPromptLine(ModelContext& context)
{
    co_return promptLine(co_await mergedVocabulary(context));
}

QCoro::Task<QList<VocabularyGroup>> Glossary::groupedVocabulary(ModelContext& context)
{
    const QList<UserWord> rows = fetchUserRows(context);
    const QList<SystemDictionary::Group> groups = co_await systemDictionaryGroups();
    co_return groupVocabulary(groups, rows);
}

QStringList Glossary::categoryNames(ModelContext& context)
{
    QList<std::optional<QString>> categories;
    for (const UserWord& row : fetchUserRows(context))
        categories.append(row.category);
    return sortedCategoryNames(categories);
}

QList<SystemDictionary::Group> Glossary::systemGroups(const std::optional<QList<RemoteDictionaryGroup>>& cachedGroups)
{
    if (!cachedGroups)
        return SystemDictionary::groups();
    QList<SystemDictionary::Group> groups;
    groups.reserve(cachedGroups->size());
    for (const RemoteDictionaryGroup& group : *cachedGroups)
        groups.append({group.category, group.words});
    return groups;
}

QStringList Glossary::wordsOf(const QList<SystemDictionary::Group>& groups)
{
    QStringList words;
    for (const SystemDictionary::Group& group : groups)
        words.append(group.words);
    return words;
}

QStringList Glossary::wordsOf(const QList<VocabularyGroup>& groups)
{
    QStringList words;
    for (const VocabularyGroup& group : groups)
        words.append(group.words);
    return words;
}

QStringList Glossary::mergeVocabulary(const QStringList& systemWords, const QStringList& userWords)
{
    QStringList merged;
    QSet<QString> seen;
    for (const QStringList* list : {&systemWords, &userWords}) {
        for (const QString& word : *list) {
            const QString key = equivalenceKey(word);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            merged.append(word);
        }
    }
    return merged;
}

std::optional<QString> Glossary::promptLine(const QStringList& words)
{
    if (words.isEmpty())
        return std::nullopt;
    return QStringLiteral("Glossary: ") + words.join(QStringLiteral(", "));
}

QList<VocabularyGroup> Glossary::groupVocabulary(const QList<SystemDictionary::Group>& systemGroups,
                                                 const QList<UserWord>& userWords)
{
    QList<VocabularyGroup> result;
    QHash<QString, qsizetype> groupOfCategory;
    QSet<QString> seen;
    for (const SystemDictionary::Group& group : systemGroups) {
        // A later system group of the same name takes the name over.
        groupOfCategory.insert(equivalenceKey(group.category), result.size());
        result.append({group.category, group.words});
        for (const QString& word : group.words)
            seen.insert(equivalenceKey(word));
    }

    QStringList uncategorised;
    for (const UserWord& row : userWords) {
        const QString key = equivalenceKey(row.word);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!row.category || row.category->isEmpty()) {
            uncategorised.append(row.word);
            continue;
        }
        const QString categoryKey = equivalenceKey(*row.category);
        const auto it = groupOfCategory.constFind(categoryKey);
        if (it != groupOfCategory.constEnd()) {
            result[*it].words.append(row.word);
        } else {
            groupOfCategory.insert(categoryKey, result.size());
            result.append({*row.category, {row.word}});
        }
    }
    if (!uncategorised.isEmpty())
        result.append({std::nullopt, uncategorised});
    return result;
}

QStringList Glossary::sortedCategoryNames(const QList<std::optional<QString>>& categories)
{
    struct Entry {
        QString name;
        QList<uint> codePoints; // of the normalised name
    };
    QList<Entry> entries;
    QSet<QString> seen;
    for (const std::optional<QString>& category : categories) {
        if (!category || category->isEmpty())
            continue;
        const QString key = equivalenceKey(*category);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        entries.append({*category, key.toUcs4()});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.codePoints < b.codePoints; });
    QStringList names;
    names.reserve(entries.size());
    for (const Entry& entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace vantu
