#include "Platform/Linux/XCompositeWindowCapture.h"

#include "Foundation/Log.h"

#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

VANTU_LOGGING_CATEGORY(lcWindowCapture, "WindowCapture")

namespace vantu {

XCompositeWindowCapture::XCompositeWindowCapture()
{
    if (Display* display = m_connection.display()) {
        int event = 0, error = 0, major = 0, minor = 2;
        m_hasComposite = XCompositeQueryExtension(display, &event, &error)
            && XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 2);
    }
}

WindowCapture::Result XCompositeWindowCapture::captureWindow(quint32 windowNumber)
{
    QMutexLocker lock(&m_mutex);
    Result result;
    Display* display = m_connection.display();
    if (!display) {
        result.error = QStringLiteral("no X display");
        return result;
    }
    if (!m_hasComposite) {
        result.error = QStringLiteral("the X server has no Composite extension");
        return result;
    }
    const Window window = windowNumber;
    XWindowAttributes attributes;
    {
        X11ErrorTrap trap(display);
        if (!XGetWindowAttributes(display, window, &attributes) || trap.failed()
            || attributes.map_state != IsViewable) {
            result.outcome = Result::Outcome::windowNotFound;
            return result;
        }
    }
    if (!m_redirected.contains(windowNumber)) {
        X11ErrorTrap trap(display);
        XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
        // The off-screen copy starts with what the screen showed: have the window draw itself.
        XClearArea(display, window, 0, 0, 0, 0, True);
        if (trap.failed()) {
            result.error = QStringLiteral("the window could not be redirected");
            return result;
        }
        m_redirected.insert(windowNumber);
        std::this_thread::sleep_for(std::chrono::milliseconds(firstRepaintWaitMs));
    }

    X11ErrorTrap trap(display);
    const Pixmap pixmap = XCompositeNameWindowPixmap(display, window);
    XImage* image = trap.failed() ? nullptr
                                  : XGetImage(display, pixmap, 0, 0, unsigned(attributes.width),
                                              unsigned(attributes.height), AllPlanes, ZPixmap);
    const bool failed = trap.failed();
    if (pixmap)
        XFreePixmap(display, pixmap);
    if (!image || failed) {
        if (image)
            XDestroyImage(image);
        // The window may have gone between the two requests.
        X11ErrorTrap check(display);
        XWindowAttributes again;
        if (!XGetWindowAttributes(display, window, &again) || check.failed())
            result.outcome = Result::Outcome::windowNotFound;
        else
            result.error = QStringLiteral("the window's pixels could not be read");
        m_redirected.remove(windowNumber);
        return result;
    }
    if (image->bits_per_pixel != 32 || (attributes.depth != 24 && attributes.depth != 32)) {
        result.error = QStringLiteral("unsupported window format (depth %1, %2 bits per pixel)")
                           .arg(attributes.depth)
                           .arg(image->bits_per_pixel);
        XDestroyImage(image);
        return result;
    }
    QImage copy(reinterpret_cast<const uchar*>(image->data), image->width, image->height, image->bytes_per_line,
                QImage::Format_RGB32);
    result.image = copy.copy();
    result.outcome = Result::Outcome::captured;
    XDestroyImage(image);
    return result;
}

} // namespace vantu
