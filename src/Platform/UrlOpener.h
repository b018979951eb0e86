#pragma once

#include <QUrl>

namespace vantu {

// Opens an address in the user's default browser (or the handler the desktop chose for it).
class UrlOpener {
public:
    virtual ~UrlOpener();
    // Returns false when the desktop could not hand the address to any application.
    virtual bool open(const QUrl& url) = 0;

    // The desktop's opener, unless a test installed another one.
    static UrlOpener& shared();
    // Tests only; nullptr restores the desktop's opener.
    static void setShared(UrlOpener* opener);
};

} // namespace vantu
