#include "Foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

namespace vantu {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = [] {
        auto* instance = new NotificationCenter;
        if (auto* app = QCoreApplication::instance())
            instance->moveToThread(app->thread());
        return instance;
    }();
    return *center;
}

NotificationCenter::NotificationCenter(QObject* parent)
    : QObject(parent)
{
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, QObject* owner,
                                                               Callback callback)
{
    Q_ASSERT(owner);
    QMutexLocker lock(&m_mutex);
    const ObserverId id = m_nextId++;
    m_observers.push_back({id, name, QPointer<QObject>(owner), std::move(callback)});
    lock.unlock();
    // Forget the observer with its owner, so the list does not grow with dead entries.
    connect(owner, &QObject::destroyed, this, [this, id] { removeObserver(id); }, Qt::DirectConnection);
    return id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObservers(QObject* owner)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [owner](const Observer& o) { return o.owner == owner || o.owner.isNull(); });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, QObject* sender)
{
    Notification notification{name, userInfo, QPointer<QObject>(sender)};
    if (QThread::currentThread() == thread()) {
        deliver(notification);
        return;
    }
    QMetaObject::invokeMethod(this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification& notification)
{
    std::vector<ObserverId> ids;
    {
        QMutexLocker lock(&m_mutex);
        for (const Observer& o : m_observers)
            if (o.name == notification.name)
                ids.push_back(o.id);
    }
    // Look each observer up again right before calling it: an earlier observer may have removed it
    // or destroyed its owner.
    for (ObserverId id : ids) {
        Callback callback;
        {
            QMutexLocker lock(&m_mutex);
            auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                   [id](const Observer& o) { return o.id == id; });
            if (it == m_observers.end() || it->owner.isNull())
                continue;
            callback = it->callback;
        }
        callback(notification);
    }
}

} // namespace vantu
