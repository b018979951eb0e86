#pragma once

#include <QObject>

namespace vantu {

// The desktop's light or dark preference, for the windows that follow the system appearance. An
// answer that is not known yet, or a desktop that states none, reads as light. GUI thread.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopColorScheme() override;

    virtual bool prefersDark() const = 0;

    // The desktop's preference, unless a test installed another one.
    static DesktopColorScheme& shared();
    // Tests only; nullptr restores the desktop's.
    static void setShared(DesktopColorScheme* scheme);

Q_SIGNALS:
    // prefersDark() has changed.
    void changed();
};

} // namespace vantu
