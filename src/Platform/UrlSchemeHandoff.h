#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vantu {

// Hands an address opened through the application's URL scheme ("vantu://auth/callback?…") from a
// second process to the running instance, over a local socket in a private folder of
// $XDG_RUNTIME_DIR. The running instance listens; a second process started with an address sends
// it and exits.
//
// A second process started without an address sends the request "show" instead, and the running
// instance shows its main window.
//
// Only peers running as the same user are accepted, only addresses of the given scheme and of
// bounded length (or the exact request "show") are passed on, and the address is never logged (it
// carries the sign-in token).
class UrlSchemeHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumAddressLength = 4096;
    // The line a second process sends when it has no address to hand over.
    static inline const QString showRequest = QStringLiteral("show");

    // The uid of the process at the other end of a connected local socket; none when unknown.
    using PeerUidFunction = std::function<std::optional<uint>(qintptr socketDescriptor)>;

    explicit UrlSchemeHandoff(QString scheme, QObject* parent = nullptr);
    ~UrlSchemeHandoff() override;

    // $XDG_RUNTIME_DIR/<bundle id>/handoff, or empty when there is no usable runtime folder.
    static QString socketPath();

    // Starts listening. A socket left behind by a crashed instance is removed first; a socket that
    // answers belongs to a running instance and makes this fail.
    bool listen();
    bool isListening() const;

    // From a second process: delivers `address` to the running instance and waits (up to
    // `timeoutMs`) for its acknowledgement. False when no instance listens or it refused.
    static bool sendToRunningInstance(const QString& address, int timeoutMs = 5000);
    // From a second process without an address: asks the running instance to show its main window.
    static bool sendShowRequest(int timeoutMs = 5000);

    // Tests: replace how the peer's uid is found (to simulate another user).
    void setPeerUidFunction(PeerUidFunction function) { m_peerUid = std::move(function); }

Q_SIGNALS:
    // An accepted address, on the GUI thread.
    void urlReceived(const QString& address);
    // A second process asked for the main window, on the GUI thread.
    void showRequested();

private:
    void acceptConnection();
    void readFrom(QLocalSocket* socket);
    bool acceptable(const QByteArray& line) const;

    QString m_scheme;
    QPointer<QLocalServer> m_server;
    PeerUidFunction m_peerUid;
};

// The uid of the peer of a connected Unix-domain socket (SO_PEERCRED); none when it cannot be read.
std::optional<uint> localSocketPeerUid(qintptr socketDescriptor);
// The uid of this process.
uint currentUserId();

} // namespace vantu
