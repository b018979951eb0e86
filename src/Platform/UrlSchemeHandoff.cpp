#include "Platform/UrlSchemeHandoff.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

VANTU_LOGGING_CATEGORY(lcHandoff, "UrlSchemeHandoff")

namespace vantu {

namespace {

constexpr char kBufferProperty[] = "vantuHandoffBuffer";
constexpr int kConnectionTimeoutMs = 5000;

} // namespace

UrlSchemeHandoff::UrlSchemeHandoff(QString scheme, QObject* parent)
    : QObject(parent)
    , m_scheme(std::move(scheme))
    , m_peerUid(&localSocketPeerUid)
{
}

UrlSchemeHandoff::~UrlSchemeHandoff()
{
    if (m_server)
        m_server->close();
}

QString UrlSchemeHandoff::socketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isAbsolute())
        return {};
    const QString folder = runtime + QLatin1Char('/') + AppInfo::bundleIdentifier();
    if (!AppInfo::ensurePrivateDirectory(folder))
        return {};
    // Only a folder of our own, closed to everyone else, may carry the token.
    const QFileInfo info(folder);
    if (info.ownerId() != currentUserId()
        || (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)))
        return {};
    return folder + QStringLiteral("/handoff");
}

bool UrlSchemeHandoff::listen()
{
    const QString path = socketPath();
    if (path.isEmpty()) {
        qCWarning(lcHandoff) << "No private runtime folder; URL hand-off disabled";
        return false;
    }
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            probe.abort();
            qCInfo(lcHandoff) << "Another instance is listening for URL hand-offs";
            return false;
        }
    }
    // Nothing answers: whatever is there was left by an instance that ended without closing it.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(lcHandoff) << "Cannot listen for URL hand-offs:" << server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &UrlSchemeHandoff::acceptConnection);
    m_server = server;
    return true;
}

bool UrlSchemeHandoff::isListening() const
{
    return m_server && m_server->isListening();
}

void UrlSchemeHandoff::acceptConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        const std::optional<uint> uid = m_peerUid(socket->socketDescriptor());
        if (!uid || *uid != currentUserId()) {
            qCWarning(lcHandoff) << "Refused a URL hand-off from a process of another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that connects and says nothing is dropped.
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void UrlSchemeHandoff::readFrom(QLocalSocket* socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > maximumAddressLength) {
            qCWarning(lcHandoff) << "Refused an over-long URL hand-off";
            socket->abort();
            return;
        }
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    const QByteArray line = buffer.left(end);
    const bool show = line == showRequest.toUtf8();
    const bool accepted = show || acceptable(line);
    socket->write(accepted ? "ok\n" : "no\n");
    socket->flush();
    socket->disconnectFromServer();
    if (!accepted) {
        qCWarning(lcHandoff) << "Refused a URL hand-off that is not a" << m_scheme << "address";
        return;
    }
    if (show)
        Q_EMIT showRequested();
    else
        Q_EMIT urlReceived(QString::fromUtf8(line));
}

bool UrlSchemeHandoff::acceptable(const QByteArray& line) const
{
    if (line.isEmpty() || line.size() > maximumAddressLength)
        return false;
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    const QString address = QString::fromUtf8(line);
    if (address.toUtf8() != line)  // not valid UTF-8
        return false;
    return address.startsWith(m_scheme + QLatin1Char(':'));
}

bool UrlSchemeHandoff::sendShowRequest(int timeoutMs)
{
    return sendToRunningInstance(showRequest, timeoutMs);
}

bool UrlSchemeHandoff::sendToRunningInstance(const QString& address, int timeoutMs)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(address.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            break;
        answer += socket.readAll();
    }
    return answer.startsWith("ok\n");
}

} // namespace vantu
