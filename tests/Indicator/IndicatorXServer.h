#pragma once

// What the X server of the desktop tests knows of the indicator's floating windows, read over a
// connection of the test's own.
#include "Platform/Linux/X11Connection.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace vantu::test {

// What the X server knows of one window, read over a connection of the test's own.
class IndicatorXServer {
public:
    bool isOpen() const { return m_connection.isOpen(); }

    unsigned long activeWindow() const
    {
        const QList<quint32> values = m_connection.property(m_connection.rootWindow(), m_connection.atom("_NET_ACTIVE_WINDOW"))
                                          .value_or(X11Connection::Property{})
                                          .values();
        return values.isEmpty() ? 0 : values.first();
    }

    // Map state and depth; none when the window does not exist.
    struct Attributes {
        bool viewable = false;
        int depth = 0;
    };
    std::optional<Attributes> attributes(unsigned long window) const
    {
        XWindowAttributes attributes;
        X11ErrorTrap trap(m_connection.display());
        if (!XGetWindowAttributes(m_connection.display(), window, &attributes) || trap.failed())
            return std::nullopt;
        return Attributes{attributes.map_state == IsViewable, attributes.depth};
    }

    // The window's bounding shape; one rectangle over the whole window when it is not shaped.
    QRegion boundingShape(unsigned long window) const
    {
        int count = 0;
        int ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(m_connection.display(), window, ShapeBounding, &count, &ordering);
        QRegion region;
        for (int index = 0; index < count; ++index)
            region += QRect(rectangles[index].x, rectangles[index].y, rectangles[index].width, rectangles[index].height);
        if (rectangles != nullptr)
            XFree(rectangles);
        return region;
    }

    // _NET_WM_WINDOW_OPACITY (0 … 0xffffffff); none when the property is absent (fully opaque).
    std::optional<quint32> opacity(unsigned long window) const
    {
        return m_connection.cardinal(window, "_NET_WM_WINDOW_OPACITY");
    }

    // Where the window stands on the root window, as the server has it.
    QRect frame(unsigned long window) const
    {
        X11ErrorTrap trap(m_connection.display());
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (!XGetGeometry(m_connection.display(), window, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        XTranslateCoordinates(m_connection.display(), window, root, 0, 0, &rootX, &rootY, &child);
        if (trap.failed())
            return {};
        return QRect(rootX, rootY, int(width), int(height));
    }

    void movePointer(QPoint to) const
    {
        XTestFakeMotionEvent(m_connection.display(), -1, to.x(), to.y(), CurrentTime);
        XSync(m_connection.display(), False);
    }

    void click(QPoint at) const
    {
        movePointer(at);
        XTestFakeButtonEvent(m_connection.display(), 1, True, CurrentTime);
        XTestFakeButtonEvent(m_connection.display(), 1, False, CurrentTime);
        XSync(m_connection.display(), False);
    }

private:
    X11Connection m_connection;
};

} // namespace vantu::test
