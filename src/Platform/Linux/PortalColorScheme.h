#pragma once

#include "Platform/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace vantu {

// The desktop's colour scheme from the settings portal (org.freedesktop.portal.Settings,
// "org.freedesktop.appearance" "color-scheme": 1 prefers dark, 0 and 2 do not). Reads it once,
// asynchronously, and then follows its SettingChanged signal. Until the portal has answered, and
// without a portal, the answer is light.
class PortalColorScheme final : public DesktopColorScheme {
    Q_OBJECT
public:
    static inline const QString standardService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    // `service` is the portal's bus name; tests give the name of a fake portal of their own.
    explicit PortalColorScheme(QDBusConnection connection = QDBusConnection::sessionBus(),
                               QString service = standardService, QObject* parent = nullptr);

    bool prefersDark() const override { return m_prefersDark; }

    // The portal's value (any depth of variant around an unsigned number) read as a preference.
    static bool isDarkValue(const QVariant& value);

public Q_SLOTS:
    // The portal's SettingChanged signal: namespace, key, value.
    void settingChanged(const QDBusMessage& message);

private:
    void setPrefersDark(bool dark);

    QDBusConnection m_connection;
    QString m_service;
    bool m_prefersDark = false;
    // Set once the change signal has spoken: an answer to the first read is older then.
    bool m_heardChange = false;
};

} // namespace vantu
