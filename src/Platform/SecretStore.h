#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vantu {

// The desktop's store of secrets (passwords, tokens), as generic items named by a service and an
// account. One store per user session; calls are synchronous and safe from any thread.
//
// Status codes are this interface's own: 0 is success, the negative values below are failures.
// They end up in user-visible error texts ("… with status: -1"), so they never change meaning.
class SecretStore {
public:
    enum Status : int {
        success = 0,
        // No secret service on this session (no bus, nothing owns the name, nothing to activate).
        unavailable = -1,
        // The store refused: locked collection, dismissed unlock prompt, access denied.
        denied = -2,
        // Any other failure of the store.
        failed = -3,
    };

    struct ReadResult {
        Status status = failed;           // success: `secret` holds the item's bytes
        std::optional<QByteArray> secret; // absent when no item matched (status still success)
    };

    virtual ~SecretStore();

    // The secret of the item with exactly this service and account.
    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Stores the secret under service and account. An existing item with the same service and
    // account is replaced in place: until the new value is stored, the old one stays readable.
    virtual Status write(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Deletes the item of this service and account; a missing item is success.
    virtual Status remove(const QString& service, const QString& account) = 0;
    // The accounts of every item of the service (no secrets are read).
    virtual std::optional<QStringList> accounts(const QString& service) = 0;
    // Deletes every item of the service.
    virtual Status removeAll(const QString& service) = 0;

    // The session's secret store (the desktop's Secret Service on Linux), created on first use.
    static SecretStore& system();
};

} // namespace vantu
