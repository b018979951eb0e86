#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vantu {

// One of the six screens of the main window. Tabs are not listed as a whole: a list of tabs is a
// literal list of the cases, in the order of this enumeration.
class SidebarTab {
public:
    enum Case { home, history, dictionary, modes, account, settings };

    constexpr SidebarTab(Case value = home) : m_case(value) {}

    // Exactly one of the six raw values, case-sensitive; nothing for any other string.
    static std::optional<SidebarTab> fromRawValue(const QString& rawValue);

    // The "sidebarSwitchTab" notification names its tab under "object" in its user info, as a
    // SidebarTab value.
    static inline const QString notificationObjectKey = QStringLiteral("object");
    QVariantMap switchTabUserInfo() const;
    // The tab a "sidebarSwitchTab" user info names; nothing when "object" holds anything but a
    // SidebarTab (its raw string among others).
    static std::optional<SidebarTab> fromSwitchTabUserInfo(const QVariantMap& userInfo);

    Case value() const { return m_case; }
    // "home", "history", "dictionary", "modes", "account", "settings".
    QString rawValue() const;
    // The tab's identity: its raw value.
    QString id() const { return rawValue(); }
    // The tab's title in the current interface language.
    QString title() const;
    // The title's key: the Traditional Chinese text.
    QString titleKey() const;
    // The symbol drawn beside the title.
    QString symbolName() const;

    friend constexpr bool operator==(SidebarTab a, SidebarTab b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(SidebarTab tab, size_t seed = 0)
{
    return ::qHash(static_cast<int>(tab.value()), seed);
}

} // namespace vantu

Q_DECLARE_METATYPE(vantu::SidebarTab)
