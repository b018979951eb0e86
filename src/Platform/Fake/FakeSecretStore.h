#pragma once

#include "Platform/SecretStore.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QWaitCondition>

namespace vantu {

// An in-memory SecretStore for tests. It can play a session without a secret service, fail the
// next writes with a chosen status, hold its reads (a locked keyring waiting on its unlock prompt),
// and records every call as "<operation> <service>/<account>". A held read gives up after
// `holdGuard`, so a fault that reads on the GUI thread fails its test instead of hanging it.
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

    static constexpr int holdGuardMs = 30000;
    // Every later read waits until release() (or the guard) before it answers.
    void hold();
    void release();
    // Reads waiting in a hold right now.
    int waitingReads() const;

    // Direct access for seeding and checking, not recorded in calls().
    void seed(const QString& service, const QString& account, const QByteArray& secret);
    std::optional<QByteArray> value(const QString& service, const QString& account) const;
    int itemCount() const;
    QStringList calls() const;
    void clearCalls();

private:
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    bool m_held = false;
    int m_waitingReads = 0;
    QMap<QPair<QString, QString>, QByteArray> m_items;
    QStringList m_calls;
    bool m_available = true;
    Status m_writeFailure = success;
    int m_failingWrites = 0;
};

} // namespace vantu
