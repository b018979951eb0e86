#include "Indicator/ScreenWithMouse.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vantu {

qsizetype screenIndexWithMouse(const QList<QRectF>& screens, QPointF mouse, qsizetype primary)
{
    for (qsizetype index = 0; index < screens.size(); ++index) {
        const QRectF& frame = screens[index];
        if (mouse.x() >= frame.left() && mouse.x() < frame.left() + frame.width() && mouse.y() >= frame.top()
            && mouse.y() < frame.top() + frame.height())
            return index;
    }
    if (primary >= 0 && primary < screens.size())
        return primary;
    return screens.isEmpty() ? -1 : 0;
}

QScreen* screenWithMouse()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    QList<QRectF> frames;
    frames.reserve(screens.size());
    for (const QScreen* screen : screens)
        frames.append(QRectF(screen->geometry()));
    const qsizetype index
        = screenIndexWithMouse(frames, QPointF(QCursor::pos()), screens.indexOf(QGuiApplication::primaryScreen()));
    return index < 0 ? nullptr : screens[index];
}

} // namespace vantu
