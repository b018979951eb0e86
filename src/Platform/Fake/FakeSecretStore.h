#pragma once

#include "Platform/SecretStore.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QStringList>

namespace vantu {

// An in-memory SecretStore for tests. It can play a session without a secret service, fail the
// next writes with a chosen status, and records every call as "<operation> <service>/<account>".
class FakeSecretStore final : public SecretStore {
public:
    ReadResult read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QByteArray& secret) override;
    Status remove(const QString& service, const QString& account) override;
    std::optional<QStringList> accounts(const QString& service) override;
    Status removeAll(const QString& service) override;

    // With false, every call fails with `unavailable` (reads find nothing).
    void setAvailable(bool available);
    // Makes the next `count` writes fail with `status`, leaving the stored items unchanged.
    void failWrites(Status status, int count = 1);

    // Direct access for seeding and checking, not recorded in calls().
    void seed(const QString& service, const QString& account, const QByteArray& secret);
    std::optional<QByteArray> value(const QString& service, const QString& account) const;
    int itemCount() const;
    QStringList calls() const;
    void clearCalls();

private:
    mutable QMutex m_mutex;
    QMap<QPair<QString, QString>, QByteArray> m_items;
    QStringList m_calls;
    bool m_available = true;
    Status m_writeFailure = success;
    int m_failingWrites = 0;
};

} // namespace vantu
