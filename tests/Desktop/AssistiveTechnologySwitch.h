#pragma once

// The test desktop's switch for assistive technologies (org.a11y.Status.IsEnabled of the
// accessibility bus launcher that scripts/test-services starts; off at its start).
#include "Platform/PermissionProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <memory>

namespace vantu::test {

// Sets the launcher's switch directly, to leave the desktop as a test found it.
inline void setAssistiveTechnologySwitch(bool on)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(on));
    QDBusConnection::sessionBus().call(set, QDBus::Block, 5000);
}

// The desktop's assistive technologies, turned on as the permission row does it for the length of a
// test and off again after it (applications started meanwhile keep what they saw at their start).
class AssistiveTechnologyOn {
public:
    AssistiveTechnologyOn() : m_probe(PermissionProbe::createSystemProbe([] { return true; }))
    {
        m_probe->enableAssistiveTechnology();
    }
    ~AssistiveTechnologyOn() { setAssistiveTechnologySwitch(false); }
    AssistiveTechnologyOn(const AssistiveTechnologyOn&) = delete;
    AssistiveTechnologyOn& operator=(const AssistiveTechnologyOn&) = delete;

    PermissionProbe& probe() { return *m_probe; }

private:
    std::unique_ptr<PermissionProbe> m_probe;
};

} // namespace vantu::test
