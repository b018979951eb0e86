#pragma once

#include <QByteArray>
#include <QString>

namespace vantu {

class UserDefaults;

// The "X-App-Settings" header: fourteen of the user's settings as compact JSON in Base64. Built once,
// rebuilt on every change of the user defaults once startObserving() has run; a request only copies
// the ready text.
class AppSettingsSnapshot {
public:
    AppSettingsSnapshot() = delete;

    // Installs the rebuild on every change of UserDefaults::standard(), once (later calls do nothing).
    // Call on the GUI thread.
    static void startObserving();
    // Builds the text anew and replaces the current one.
    static void refresh();
    // The current header text (built on first use). Thread-safe.
    static QString headerValue();

    // The text for the given settings; the empty string when the object cannot be serialized.
    static QString build(const UserDefaults& defaults);
    static QString build();
};

} // namespace vantu
