#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QUuid>

namespace vantu {

// The keys the user marks (changed or deleted) while a merge of pulled changes runs on a worker.
// The manager notes them on the GUI thread; the merge, which reads the store before it takes the
// store's write lock, leaves these keys alone, so that the user's edit wins and stays marked for
// the next push. Thread-safe.
class ConcurrentEdits {
public:
    void noteWord(const QString& word);
    void noteCategory(const QString& name);
    void noteMode(const QUuid& id);

    bool containsWord(const QString& word) const;
    bool containsCategory(const QString& name) const;
    bool containsMode(const QUuid& id) const;

private:
    mutable QMutex m_mutex;
    QSet<QString> m_words;
    QSet<QString> m_categories;
    QSet<QUuid> m_modes;
};

} // namespace vantu
