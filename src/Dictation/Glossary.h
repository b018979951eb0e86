#pragma once

#include "Dictation/RemoteDictionaryGroup.h"
#include "Dictation/SystemDictionary.h"
#include "Dictation/VocabularyGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class ModelContext;

// The glossary: the spellings the service should prefer, from the system dictionary (built-in or
// downloaded) and the user's own dictionary words, in the shapes the dictation needs.
// Words and categories are compared as strings (case-sensitive; canonically equivalent Unicode
// spellings are equal); nothing is trimmed or case-folded, and words are used as stored.
class Glossary {
public:
    // A user's dictionary word as the glossary reads it.
    struct UserWord {
        QString word;
        std::optional<QString> category;
    };

    // The user's words, oldest first (a failed fetch counts as none).
    static QStringList fetchUserWords(ModelContext& context);
    // The system dictionary in force (RemoteDictionaryManager::shared(), else the built-in one).
    static QCoro::Task<QStringList> systemDictionaryWords();
    static QCoro::Task<QList<SystemDictionary::Group>> systemDictionaryGroups();
    // System words first, then the user's, each word once.
    static QCoro::Task<QStringList> mergedVocabulary(ModelContext& context);
    // "Glossary: " + the merged vocabulary joined with ", "; none when it is empty.
    static QCoro::Task<std::optional<QString>> glossaryPromptLine(ModelContext& context);
    // The system groups, the user's words filed into them or into groups of their own, and the
    // uncategorised user words last.
    static QCoro::Task<QList<VocabularyGroup>> groupedVocabulary(ModelContext& context);
    // The categories of the user's words, each once, sorted.
    static QStringList categoryNames(ModelContext& context);

    // The operations above over plain values:

    // The user's words with their categories, oldest first (a failed fetch counts as none).
    static QList<UserWord> fetchUserRows(ModelContext& context);
    // The system groups in force: the built-in ones while nothing was downloaded (`cachedGroups`
    // absent), otherwise the downloaded ones, even when there are none.
    static QList<SystemDictionary::Group> systemGroups(const std::optional<QList<RemoteDictionaryGroup>>& cachedGroups);
    // Every group's words, group after group.
    static QStringList wordsOf(const QList<SystemDictionary::Group>& groups);
    static QStringList wordsOf(const QList<VocabularyGroup>& groups);

    // System words first, then the user's words; each word once, where it first occurs.
    static QStringList mergeVocabulary(const QStringList& systemWords, const QStringList& userWords);
    // "Glossary: " followed by the words joined with ", "; none for no words.
    static std::optional<QString> promptLine(const QStringList& words);
    // The system groups unchanged, then each user word not already seen: into the group of its
    // category (a system group of that name included), else a new group at the end; words without
    // a category (or with an empty one) in a last, uncategorised group.
    static QList<VocabularyGroup> groupVocabulary(const QList<SystemDictionary::Group>& systemGroups,
                                                  const QList<UserWord>& userWords);
    // The present, non-empty categories, each once, sorted by Unicode code points.
    static QStringList sortedCategoryNames(const QList<std::optional<QString>>& categories);

    Glossary() = delete;
};

} // namespace vantu
