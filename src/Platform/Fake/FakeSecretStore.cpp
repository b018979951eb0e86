#include "Platform/Fake/FakeSecretStore.h"

#include <QDeadlineTimer>

namespace vantu {

SecretStore::ReadResult FakeSecretStore::read(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("read %1/%2").arg(service, account));
    if (m_held) {
        ++m_waitingReads;
        QDeadlineTimer guard(holdGuardMs);
        while (m_held && m_released.wait(&m_mutex, guard)) {
        }
        --m_waitingReads;
    }
    if (!m_available)
        return {unavailable, std::nullopt};
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return {success, std::nullopt};
    return {success, *it};
}

SecretStore::Status FakeSecretStore::write(const QString& service, const QString& account, const QByteArray& secret)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("write %1/%2").arg(service, account));
    if (!m_available)
        return unavailable;
    if (m_failingWrites > 0) {
        --m_failingWrites;
        return m_writeFailure;
    }
    m_items.insert({service, account}, secret);
    return success;
}

SecretStore::Status FakeSecretStore::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("remove %1/%2").arg(service, account));
    if (!m_available)
        return unavailable;
    m_items.remove({service, account});
    return success;
}

std::optional<QStringList> FakeSecretStore::accounts(const QString& service)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("accounts %1").arg(service));
    if (!m_available)
        return std::nullopt;
    QStringList result;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (it.key().first == service)
            result.append(it.key().second);
    }
    return result;
}

SecretStore::Status FakeSecretStore::removeAll(const QString& service)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("removeAll %1").arg(service));
    if (!m_available)
        return unavailable;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it.key().first == service)
            it = m_items.erase(it);
        else
            ++it;
    }
    return success;
}

void FakeSecretStore::setAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

void FakeSecretStore::failWrites(Status status, int count)
{
    QMutexLocker lock(&m_mutex);
    m_writeFailure = status;
    m_failingWrites = count;
}

void FakeSecretStore::seed(const QString& service, const QString& account, const QByteArray& secret)
{
    QMutexLocker lock(&m_mutex);
    m_items.insert({service, account}, secret);
}

std::optional<QByteArray> FakeSecretStore::value(const QString& service, const QString& account) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

int FakeSecretStore::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

QStringList FakeSecretStore::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeSecretStore::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

void FakeSecretStore::hold()
{
    QMutexLocker lock(&m_mutex);
    m_held = true;
}

void FakeSecretStore::release()
{
    QMutexLocker lock(&m_mutex);
    m_held = false;
    m_released.wakeAll();
}

int FakeSecretStore::waitingReads() const
{
    QMutexLocker lock(&m_mutex);
    return m_waitingReads;
}

} // namespace vantu
