#pragma once

#include "Platform/SecretStore.h"

namespace vantu {

// SecretStore over libsecret's synchronous calls to the desktop's Secret Service
// (gnome-keyring, KeePassXC, KDE's secret service). Items carry the attributes "service" and
// "account" under the schema "ai.vantu.GenericPassword" and live in the default collection.
class LibsecretStore final : public SecretStore {
public:
    ReadResult read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QByteArray& secret) override;
    Status remove(const QString& service, const QString& account) override;
    std::optional<QStringList> accounts(const QString& service) override;
    Status removeAll(const QString& service) override;
};

} // namespace vantu
