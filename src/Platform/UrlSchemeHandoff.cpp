#include "Platform/UrlSchemeHandoff.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>

VANTU_LOGGING_CATEGORY(lcHandoff, "UrlSchemeHandoff")

namespace vantu {

namespace {

constexpr char kBufferProperty[] = "vantuHandoffBuffer";
constexpr char kAnsweredProperty[] = "vantuHandoffAnswered";
constexpr int kConnectionTimeoutMs = 5000;

// Whether `folder` can be made and is this user's alone.
bool isPrivateFolder(const QString& folder)
{
    if (!AppInfo::ensurePrivateDirectory(folder))
        return false;
    const QFileInfo info(folder);
    return info.ownerId() == currentUserId()
        && !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                   | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
}

QString absoluteEnvironmentFolder(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    return !value.isEmpty() && QFileInfo(value).isAbsolute() ? value : QString();
}

} // namespace

// The listening side, on the hand-off's own thread: accepts, checks and answers there, and passes
// what it accepted to the GUI thread through the owner's signals.
class HandoffListener : public QObject {
public:
    explicit HandoffListener(UrlSchemeHandoff& owner) : m_owner(owner) {}

    bool listen(const QString& path)
    {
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
        connect(server, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
        m_server = server;
        m_listening = true;
        return true;
    }

    void close()
    {
        m_listening = false;
        if (m_server)
            m_server->close();
    }

    bool isListening() const { return m_listening; }

private:
    void acceptConnections()
    {
        while (m_server && m_server->hasPendingConnections()) {
            QLocalSocket* socket = m_server->nextPendingConnection();
            const std::optional<uint> uid = m_owner.peerUid(socket->socketDescriptor());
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

    void readFrom(QLocalSocket* socket)
    {
        if (socket->property(kAnsweredProperty).toBool())
            return;
        QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
        const qsizetype end = buffer.indexOf('\n');
        if (end < 0 && buffer.size() <= UrlSchemeHandoff::maximumAddressLength) {
            socket->setProperty(kBufferProperty, buffer);
            return;
        }
        socket->setProperty(kAnsweredProperty, true);
        const QByteArray line = end < 0 ? QByteArray() : buffer.left(end);
        const bool show = end >= 0 && line == UrlSchemeHandoff::showRequest.toUtf8();
        const bool accepted = show || (end >= 0 && acceptable(line));
        socket->write(accepted ? "ok\n" : "no\n");
        socket->flush();
        // The sender gives up after its limit and closes its end; then the write above fails and
        // the request is dropped, so that a start that reported failure never acts later.
        const bool senderWaits = socket->state() == QLocalSocket::ConnectedState;
        socket->disconnectFromServer();
        if (!accepted) {
            qCWarning(lcHandoff).noquote() << (end < 0 ? QStringLiteral("Refused an over-long URL hand-off")
                                                       : QStringLiteral("Refused a URL hand-off that is not a %1 address")
                                                             .arg(m_owner.m_scheme));
            return;
        }
        if (!senderWaits) {
            qCWarning(lcHandoff) << "A start of Vantu gave up before its hand-off was answered; it is dropped";
            return;
        }
        QPointer<UrlSchemeHandoff> owner(&m_owner);
        if (show) {
            QMetaObject::invokeMethod(&m_owner, [owner] {
                if (owner)
                    Q_EMIT owner->showRequested();
            }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(&m_owner, [owner, address = QString::fromUtf8(line)] {
                if (owner)
                    Q_EMIT owner->urlReceived(address);
            }, Qt::QueuedConnection);
        }
    }

    bool acceptable(const QByteArray& line) const
    {
        const QString address = QString::fromUtf8(line);
        if (address.toUtf8() != line)  // not valid UTF-8
            return false;
        return !UrlSchemeHandoff::refusalReason(address, m_owner.m_scheme);
    }

    UrlSchemeHandoff& m_owner;
    QPointer<QLocalServer> m_server;
    std::atomic<bool> m_listening{false};
};

UrlSchemeHandoff::UrlSchemeHandoff(QString scheme, QObject* parent)
    : QObject(parent)
    , m_scheme(std::move(scheme))
    , m_peerUid(&localSocketPeerUid)
{
}

UrlSchemeHandoff::~UrlSchemeHandoff()
{
    if (!m_thread)
        return;
    HandoffListener* listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener] {
        listener->close();
        delete listener;
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString UrlSchemeHandoff::runtimeFolder()
{
    const QString runtime = absoluteEnvironmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString folder = runtime + QLatin1Char('/') + AppInfo::bundleIdentifier();
        if (isPrivateFolder(folder))
            return folder;
    }
    // No session runtime folder (a session without a login manager, su, cron): a private folder of
    // the user's state directory serves instead, on a local disk as the home usually is.
    QString state = absoluteEnvironmentFolder("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = state + QLatin1Char('/') + AppInfo::bundleIdentifier() + QStringLiteral("/runtime");
    return isPrivateFolder(folder) ? folder : QString();
}

QString UrlSchemeHandoff::socketPath()
{
    const QString folder = runtimeFolder();
    // Only a folder of our own, closed to everyone else, may carry the token.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/handoff");
}

bool UrlSchemeHandoff::listen()
{
    const QString path = socketPath();
    if (path.isEmpty()) {
        qCWarning(lcHandoff) << "No private runtime folder; URL hand-off disabled";
        return false;
    }
    if (!m_thread) {
        m_thread = new QThread();
        m_thread->setObjectName(QStringLiteral("UrlSchemeHandoff"));
        m_listener = new HandoffListener(*this);
        m_listener->moveToThread(m_thread);
        m_thread->start();
    }
    if (m_listener->isListening())
        return true;
    bool listening = false;
    HandoffListener* listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener, path] { return listener->listen(path); }, Qt::BlockingQueuedConnection,
                              &listening);
    return listening;
}

bool UrlSchemeHandoff::isListening() const
{
    return m_listener && m_listener->isListening();
}

void UrlSchemeHandoff::setPeerUidFunction(PeerUidFunction function)
{
    QMutexLocker locker(&m_peerUidMutex);
    m_peerUid = std::move(function);
}

std::optional<uint> UrlSchemeHandoff::peerUid(qintptr socketDescriptor) const
{
    PeerUidFunction function;
    {
        QMutexLocker locker(&m_peerUidMutex);
        function = m_peerUid;
    }
    return function ? function(socketDescriptor) : std::nullopt;
}

std::optional<QString> UrlSchemeHandoff::refusalReason(const QString& line, const QString& scheme)
{
    if (line.isEmpty())
        return QStringLiteral("it is empty");
    if (line.toUtf8().size() > maximumAddressLength)
        return QStringLiteral("it is longer than %1 characters").arg(maximumAddressLength);
    for (QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("it contains a control character");
    }
    if (!line.startsWith(scheme + QLatin1Char(':')))
        return QStringLiteral("it is not a %1: address").arg(scheme);
    return std::nullopt;
}

UrlSchemeHandoff::Delivery UrlSchemeHandoff::handOver(const QString& line, const QString& scheme,
                                                      std::chrono::milliseconds limit)
{
    using Outcome = Delivery::Outcome;
    if (!scheme.isEmpty() && line != showRequest) {
        if (const std::optional<QString> reason = refusalReason(line, scheme))
            return {Outcome::refused, *reason};
    }
    const QString path = socketPath();
    if (path.isEmpty())
        return {Outcome::noAnswer, QStringLiteral("there is no private runtime folder")};
    const QDeadlineTimer deadline(limit);
    const auto remaining = [&deadline] { return int(qMax<qint64>(0, deadline.remainingTime())); };

    // An instance that has just taken the lock may not listen yet: try again until the limit.
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(qMin(remaining(), 1000)))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return {Outcome::noAnswer, {}};
        QThread::msleep(static_cast<unsigned long>(qMin(remaining(), 50)));
    }
    // Sent once: a second copy could reach an instance that wakes up late.
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(remaining()))
        return {Outcome::noAnswer, {}};
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(remaining()))
            break;
        answer += socket.readAll();
    }
    if (answer.startsWith("ok\n"))
        return {Outcome::delivered, {}};
    if (answer.startsWith("no"))
        return {Outcome::refused, {}};
    return {Outcome::noAnswer, {}};
}

bool UrlSchemeHandoff::sendShowRequest(int timeoutMs)
{
    return sendToRunningInstance(showRequest, timeoutMs);
}

bool UrlSchemeHandoff::sendToRunningInstance(const QString& address, int timeoutMs)
{
    return handOver(address, {}, std::chrono::milliseconds(timeoutMs)).outcome == Delivery::Outcome::delivered;
}

} // namespace vantu
