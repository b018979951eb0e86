#pragma once

#include "Platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

namespace vantu {

// Notifications through the desktop's notification server (org.freedesktop.Notifications on the
// session bus). Requests go out one at a time, in order, over asynchronous calls, so that a
// replacement always knows the server's id of the notification it replaces. The server's
// capabilities are asked once, before the first notification: a server that reads markup in the
// body gets it escaped. Lives on the thread that created it; post() may be called from any thread.
class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    static inline const QString standardService = QStringLiteral("org.freedesktop.Notifications");

    // `service` is the server's bus name; tests give the name of a stub server of their own.
    explicit DBusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString service = standardService, QObject* parent = nullptr);
    ~DBusDesktopNotifier() override;

    void post(const Request& request) override;

private:
    void enqueue(const Request& request);
    void sendNext();
    void askCapabilities();
    void notify(const Request& request);

    QDBusConnection m_connection;
    QString m_service;
    // Absent until the server has answered GetCapabilities.
    std::optional<QStringList> m_capabilities;
    QList<Request> m_queue;
    bool m_callInFlight = false;
    // The server's id of the last notification of each request identifier.
    QHash<QString, quint32> m_serverIDs;
};

} // namespace vantu
