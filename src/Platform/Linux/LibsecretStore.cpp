#include "Platform/Linux/LibsecretStore.h"

#include "Foundation/Log.h"

// GLib names a struct member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <cstring>

VANTU_LOGGING_CATEGORY(lcSecretStore, "SecretStore")

namespace vantu {
namespace {

const SecretSchema* schema()
{
    static const SecretSchema* const instance = [] {
        static SecretSchema s;
        std::memset(&s, 0, sizeof s);
        s.name = "ai.vantu.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return &s;
    }();
    return instance;
}

// Maps a libsecret / GIO / D-Bus error to a status and logs its domain and message (never a secret:
// errors of these calls carry no item values).
SecretStore::Status statusFor(GError* error, const char* operation)
{
    if (!error)
        return SecretStore::failed;
    SecretStore::Status status = SecretStore::failed;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        status = SecretStore::denied;
    else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        status = SecretStore::denied;
    else if (error->domain == G_DBUS_ERROR
             && (error->code == G_DBUS_ERROR_ACCESS_DENIED || error->code == G_DBUS_ERROR_AUTH_FAILED))
        status = SecretStore::denied;
    else if (error->domain == G_DBUS_ERROR)
        // No owner of the Secret Service name, nothing to activate it, no reply from the bus.
        status = SecretStore::unavailable;
    else if (error->domain == G_IO_ERROR)
        // No session bus to connect to.
        status = SecretStore::unavailable;
    qCWarning(lcSecretStore).noquote()
        << QStringLiteral("%1 failed: %2 (%3 %4)")
               .arg(QString::fromLatin1(operation), QString::fromUtf8(error->message),
                    QString::fromUtf8(g_quark_to_string(error->domain)))
               .arg(error->code);
    g_error_free(error);
    return status;
}

} // namespace

SecretStore::ReadResult LibsecretStore::read(const QString& service, const QString& account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", s.constData(),
                                                            "account", a.constData(), nullptr);
    if (error)
        return {statusFor(error, "lookup"), std::nullopt};
    if (!value)
        return {success, std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray secret(bytes, qsizetype(length));
    secret_value_unref(value);
    return {success, std::move(secret)};
}

SecretStore::Status LibsecretStore::write(const QString& service, const QString& account, const QByteArray& secret)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    const QByteArray label = (service + QLatin1Char('/') + account).toUtf8();
    SecretValue* value = secret_value_new(secret.constData(), gssize(secret.size()), "text/plain");
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), value, nullptr,
                                          &error, "service", s.constData(), "account", a.constData(), nullptr);
    secret_value_unref(value);
    if (error)
        return statusFor(error, "store");
    return stored ? success : failed;
}

SecretStore::Status LibsecretStore::remove(const QString& service, const QString& account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", s.constData(), "account", a.constData(),
                               nullptr);
    return error ? statusFor(error, "clear") : success;
}

std::optional<QStringList> LibsecretStore::accounts(const QString& service)
{
    const QByteArray s = service.toUtf8();
    GError* error = nullptr;
    GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, nullptr, &error, "service",
                                               s.constData(), nullptr);
    if (error) {
        statusFor(error, "search");
        return std::nullopt;
    }
    QStringList result;
    for (GList* node = items; node; node = node->next) {
        GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(node->data));
        if (attributes) {
            if (const auto* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account")))
                result.append(QString::fromUtf8(account));
            g_hash_table_unref(attributes);
        }
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

SecretStore::Status LibsecretStore::removeAll(const QString& service)
{
    const QByteArray s = service.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", s.constData(), nullptr);
    return error ? statusFor(error, "clear") : success;
}

} // namespace vantu
