#include "Platform/Linux/AssistiveTechnologyStatus.h"

#include "Foundation/Log.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <gio/gio.h>

VANTU_LOGGING_CATEGORY(lcAssistiveTechnology, "AssistiveTechnologyStatus")

namespace vantu {

namespace {

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

bool isGnomeSession()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

// GNOME's settings keep the switch in "toolkit-accessibility"; its launcher follows that key at the
// next login, so it is written too. Only where the schema is installed: GSettings aborts the process
// on an unknown schema.
void setGnomeToolkitAccessibility()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema)
        return;
    const bool hasKey = g_settings_schema_has_key(schema, "toolkit-accessibility");
    g_settings_schema_unref(schema);
    if (!hasKey)
        return;
    GSettings* settings = g_settings_new("org.gnome.desktop.interface");
    if (!g_settings_set_boolean(settings, "toolkit-accessibility", TRUE))
        qCWarning(lcAssistiveTechnology, "The toolkit-accessibility setting could not be written");
    g_settings_sync();
    g_object_unref(settings);
}

} // namespace

AssistiveTechnologyStatus::AssistiveTechnologyStatus(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool AssistiveTechnologyStatus::readFlag(const QString& name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(launcherService, launcherPath, propertiesInterface,
                                                      QStringLiteral("Get"));
    get << statusInterface << name;
    // Asking must not start the launcher: without it nothing is on the accessibility bus anyway.
    get.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool AssistiveTechnologyStatus::isEnabled() const
{
    if (!m_bus.isConnected())
        return false;
    return readFlag(QStringLiteral("IsEnabled")) || readFlag(QStringLiteral("ScreenReaderEnabled"));
}

bool AssistiveTechnologyStatus::enable() const
{
    if (!m_bus.isConnected()) {
        qCWarning(lcAssistiveTechnology, "No session bus: assistive technologies cannot be turned on");
        return false;
    }
    QDBusMessage set = QDBusMessage::createMethodCall(launcherService, launcherPath, propertiesInterface,
                                                      QStringLiteral("Set"));
    set << statusInterface << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = m_bus.call(set, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcAssistiveTechnology).noquote()
            << QStringLiteral("Assistive technologies could not be turned on: %1").arg(reply.errorName());
        return false;
    }
    if (isGnomeSession())
        setGnomeToolkitAccessibility();
    qCInfo(lcAssistiveTechnology, "Assistive technologies turned on; applications started before expose their trees after a restart");
    return true;
}

} // namespace vantu
