#include "Platform/Linux/PortalColorScheme.h"

#include "Foundation/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

VANTU_LOGGING_CATEGORY(lcColorScheme, "DesktopColorScheme")

namespace vantu {

PortalColorScheme::PortalColorScheme(QDBusConnection connection, QString service, QObject* parent)
    : DesktopColorScheme(parent), m_connection(std::move(connection)), m_service(std::move(service))
{
    if (!m_connection.isConnected()) {
        qCInfo(lcColorScheme) << "No session bus: the desktop's colour scheme reads as light";
        return;
    }
    // The result is not checked: Qt 6.4 answers false although the signal arrives. The slot takes
    // the whole message, as a slot typed (QString, QString, QDBusVariant) was never called.
    m_connection.connect(m_service, objectPath, interfaceName, QStringLiteral("SettingChanged"), this,
                         SLOT(settingChanged(QDBusMessage)));

    QDBusMessage read = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName, QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            qCInfo(lcColorScheme) << "No colour scheme from the settings portal:" << reply.error().name()
                                  << "- reads as light";
            return;
        }
        if (m_heardChange)
            return;
        setPrefersDark(isDarkValue(QVariant::fromValue(reply.value())));
    });
}

bool PortalColorScheme::isDarkValue(const QVariant& value)
{
    QVariant inner = value;
    // Read answers a variant inside a variant; the change signal one variant.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    if (inner.metaType() != QMetaType::fromType<uint>() && inner.metaType() != QMetaType::fromType<int>())
        return false;
    return inner.toUInt() == 1;
}

void PortalColorScheme::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != appearanceNamespace
        || arguments[1].toString() != colorSchemeKey)
        return;
    m_heardChange = true;
    setPrefersDark(isDarkValue(arguments[2]));
}

void PortalColorScheme::setPrefersDark(bool dark)
{
    if (dark == m_prefersDark)
        return;
    m_prefersDark = dark;
    qCInfo(lcColorScheme) << "Desktop colour scheme:" << (dark ? "dark" : "light");
    Q_EMIT changed();
}

} // namespace vantu
