#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace vantu {

struct Notification {
    QString name;
    QVariantMap userInfo;
    QPointer<QObject> sender;
};

// Process-wide notifications by string name ("dictationRecordSaved", "authStateDidChange" …).
// A post on the centre's (GUI) thread reaches every observer before post() returns; a post from
// another thread is queued to the GUI thread. Observers are tied to an owner object and go away
// with it; an observer removed or destroyed before delivery is not called.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using ObserverId = quint64;
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    explicit NotificationCenter(QObject* parent = nullptr);

    // `owner` must not be null; the callback runs on the centre's thread.
    ObserverId addObserver(const QString& name, QObject* owner, Callback callback);
    void removeObserver(ObserverId id);
    void removeObservers(QObject* owner);

    void post(const QString& name, const QVariantMap& userInfo = {}, QObject* sender = nullptr);

private:
    struct Observer {
        ObserverId id;
        QString name;
        QPointer<QObject> owner;
        Callback callback;
    };
    void deliver(const Notification& notification);

    mutable QMutex m_mutex;
    std::vector<Observer> m_observers;
    ObserverId m_nextId = 1;
};

} // namespace vantu
