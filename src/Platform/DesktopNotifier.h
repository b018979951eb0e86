#pragma once

#include <QString>

namespace vantu {

// Notifications shown by the desktop outside the application's windows (the notification area,
// banners). Posting is a courtesy to the user: it returns at once, and a desktop that cannot show
// the notification only costs a log line. Post from the GUI thread.
class DesktopNotifier {
public:
    struct Request {
        // A later request with the same identifier replaces the notification of the earlier one.
        QString identifier;
        QString title;
        // Plain text; never read as markup.
        QString body;
        bool playsDefaultSound = true;
    };

    virtual ~DesktopNotifier();

    virtual void post(const Request& request) = 0;

    // The desktop's notifier, unless a test installed another one.
    static DesktopNotifier& shared();
    // Tests only; nullptr restores the desktop's notifier.
    static void setShared(DesktopNotifier* notifier);
};

} // namespace vantu
