#include "Sync/ConcurrentEdits.h"

namespace vantu {

void ConcurrentEdits::noteWord(const QString& word)
{
    QMutexLocker locker(&m_mutex);
    m_words.insert(word);
}

void ConcurrentEdits::noteCategory(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    m_categories.insert(name);
}

void ConcurrentEdits::noteMode(const QUuid& id)
{
    QMutexLocker locker(&m_mutex);
    m_modes.insert(id);
}

bool ConcurrentEdits::containsWord(const QString& word) const
{
    QMutexLocker locker(&m_mutex);
    return m_words.contains(word);
}

bool ConcurrentEdits::containsCategory(const QString& name) const
{
    QMutexLocker locker(&m_mutex);
    return m_categories.contains(name);
}

bool ConcurrentEdits::containsMode(const QUuid& id) const
{
    QMutexLocker locker(&m_mutex);
    return m_modes.contains(id);
}

} // namespace vantu
