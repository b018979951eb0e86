#include "Platform/Linux/DBusDesktopNotifier.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QThread>
#include <QVariantMap>

VANTU_LOGGING_CATEGORY(lcDesktopNotifier, "DesktopNotifier")

namespace vantu {

namespace {

const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// Let the server choose how long the notification stays.
constexpr qint32 serverDefaultTimeout = -1;

} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection connection, QString service, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_service(std::move(service))
{
}

DBusDesktopNotifier::~DBusDesktopNotifier() = default;

void DBusDesktopNotifier::post(const Request& request)
{
    if (QThread::currentThread() == thread()) {
        enqueue(request);
        return;
    }
    QMetaObject::invokeMethod(this, [this, request] { enqueue(request); }, Qt::QueuedConnection);
}

void DBusDesktopNotifier::enqueue(const Request& request)
{
    if (!m_connection.isConnected()) {
        qCWarning(lcDesktopNotifier).noquote()
            << QStringLiteral("No session bus: notification \"%1\" not shown").arg(request.identifier);
        return;
    }
    m_queue.append(request);
    sendNext();
}

void DBusDesktopNotifier::sendNext()
{
    if (m_callInFlight || m_queue.isEmpty())
        return;
    if (!m_capabilities) {
        askCapabilities();
        return;
    }
    notify(m_queue.takeFirst());
}

void DBusDesktopNotifier::askCapabilities()
{
    m_callInFlight = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        if (reply.isError()) {
            // No server answers: what waits cannot be shown. The next post asks again, so a server
            // started later is found.
            for (const Request& dropped : std::as_const(m_queue)) {
                qCWarning(lcDesktopNotifier).noquote() << QStringLiteral("Notification \"%1\" not shown: %2")
                                                              .arg(dropped.identifier, reply.error().message());
            }
            m_queue.clear();
        } else {
            m_capabilities = reply.value();
        }
        m_callInFlight = false;
        sendNext();
    });
}

void DBusDesktopNotifier::notify(const Request& request)
{
    // The summary is plain text for every server; the body only where the server announces markup.
    const QString body = m_capabilities->contains(QStringLiteral("body-markup")) ? request.body.toHtmlEscaped()
                                                                                 : request.body;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), AppInfo::bundleIdentifier());
    if (request.playsDefaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage call = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName, QStringLiteral("Notify"));
    call << QStringLiteral("Vantu") << m_serverIDs.value(request.identifier, 0u) << QString() << request.title << body
         << QStringList() << hints << serverDefaultTimeout;

    m_callInFlight = true;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    const QString identifier = request.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError()) {
            qCWarning(lcDesktopNotifier).noquote() << QStringLiteral("Notification \"%1\" not shown: %2")
                                                          .arg(identifier, reply.error().message());
        } else {
            m_serverIDs.insert(identifier, reply.value());
        }
        m_callInFlight = false;
        sendNext();
    });
}

} // namespace vantu
