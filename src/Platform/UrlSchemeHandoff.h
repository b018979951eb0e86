#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QThread;

namespace vantu {

class HandoffListener;

// Hands an address opened through the application's URL scheme ("vantu://auth/callback?…") from a
// second process to the running instance, over a local socket in the private runtime folder. The
// running instance (the holder of the InstanceLock) listens; a second process started with an
// address sends it and exits.
//
// A second process started without an address sends the request "show" instead, and the running
// instance shows its main window.
//
// Only peers running as the same user are accepted, only addresses of the given scheme and of
// bounded length (or the exact request "show") are passed on, and the address is never logged (it
// carries the sign-in token).
//
// The listener answers on a thread of its own: a GUI thread busy for seconds does not make a second
// start fail. What it accepts reaches the GUI thread as the signals below. A request whose sender
// gave up waiting before the answer went out is dropped: a start that reported failure never acts
// later.
class UrlSchemeHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumAddressLength = 4096;
    // How long a second start tries to reach the running instance (it may still be starting, or
    // busy) before it gives up.
    static constexpr std::chrono::milliseconds handOverLimit{10'000};
    // The line a second process sends when it has no address to hand over.
    static inline const QString showRequest = QStringLiteral("show");

    // The uid of the process at the other end of a connected local socket; none when unknown.
    using PeerUidFunction = std::function<std::optional<uint>(qintptr socketDescriptor)>;

    explicit UrlSchemeHandoff(QString scheme, QObject* parent = nullptr);
    ~UrlSchemeHandoff() override;

    // The private runtime folder (0700, owned by this user): $XDG_RUNTIME_DIR/<bundle id>, or, when
    // XDG_RUNTIME_DIR is unset, $XDG_STATE_HOME (~/.local/state)/<bundle id>/runtime. Empty when it
    // cannot be made private.
    static QString runtimeFolder();
    // "<runtime folder>/handoff", or empty when there is no private runtime folder.
    static QString socketPath();

    // Starts listening. A socket left behind by a crashed instance is removed first; a socket that
    // answers belongs to a running instance and makes this fail.
    bool listen();
    bool isListening() const;

    // Why `line` would be refused by a running instance of `scheme` ("it is longer than 4096
    // characters" …); none when it would be accepted.
    static std::optional<QString> refusalReason(const QString& line, const QString& scheme);

    struct Delivery {
        enum class Outcome {
            delivered,
            // The running instance refused the line; `reason` says why when it is known.
            refused,
            // Nothing answered within the limit.
            noAnswer,
        };
        Outcome outcome = Outcome::noAnswer;
        QString reason;
    };
    // From a second process: delivers `line` (an address of `scheme`, or showRequest) to the running
    // instance. A line the instance would refuse is not sent. Until `limit` has passed it tries
    // again while nothing listens yet (an instance still starting); once sent, it waits for the
    // answer until then and never sends twice.
    static Delivery handOver(const QString& line, const QString& scheme, std::chrono::milliseconds limit = handOverLimit);

    // From a second process: delivers `address` to the running instance and waits (up to
    // `timeoutMs`) for its acknowledgement. False when no instance listens or it refused.
    static bool sendToRunningInstance(const QString& address, int timeoutMs = 5000);
    // From a second process without an address: asks the running instance to show its main window.
    static bool sendShowRequest(int timeoutMs = 5000);

    // Tests: replace how the peer's uid is found (to simulate another user).
    void setPeerUidFunction(PeerUidFunction function);

Q_SIGNALS:
    // An accepted address, on the GUI thread.
    void urlReceived(const QString& address);
    // A second process asked for the main window, on the GUI thread.
    void showRequested();

private:
    friend class HandoffListener;
    std::optional<uint> peerUid(qintptr socketDescriptor) const;

    QString m_scheme;
    mutable QMutex m_peerUidMutex;
    PeerUidFunction m_peerUid;
    QThread* m_thread = nullptr;
    HandoffListener* m_listener = nullptr;
};

// The uid of the peer of a connected Unix-domain socket (SO_PEERCRED); none when it cannot be read.
std::optional<uint> localSocketPeerUid(qintptr socketDescriptor);
// The uid of this process.
uint currentUserId();

} // namespace vantu
