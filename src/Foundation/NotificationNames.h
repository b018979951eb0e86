#pragma once

#include <QString>

// The names of the notifications the subsystems exchange on NotificationCenter::defaultCenter().
// None carries user info unless its line says so.
namespace vantu::NotificationNames {

// The stored global shortcut was saved (KeyShortcut::save()).
inline const QString hotkeyShortcutChanged = QStringLiteral("hotkeyShortcutChanged");
// A finished dictation was kept in the history.
inline const QString dictationRecordSaved = QStringLiteral("dictationRecordSaved");
// Switches the main window's screen: userInfo "object" holds the wanted SidebarTab as a QVariant;
// anything else there (the raw string among others) switches nothing.
inline const QString sidebarSwitchTab = QStringLiteral("sidebarSwitchTab");
// The service began to demand a newer version of the application.
inline const QString forceUpdateActivated = QStringLiteral("forceUpdateActivated");
// The user signed in or out.
inline const QString authStateDidChange = QStringLiteral("authStateDidChange");
// A sync with the service has finished.
inline const QString syncDidComplete = QStringLiteral("syncDidComplete");
// The first-run flow was completed.
inline const QString onboardingDidComplete = QStringLiteral("onboardingDidComplete");
// The first-run flow found the process trusted for Accessibility: the global shortcut may start.
inline const QString onboardingAccessibilityGranted = QStringLiteral("onboardingAccessibilityGranted");

} // namespace vantu::NotificationNames
