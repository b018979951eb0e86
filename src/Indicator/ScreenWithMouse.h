#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

class QScreen;

namespace vantu {

// The screen the floating windows appear on: the first screen whose geometry holds the mouse
// pointer, else the primary screen, else the first screen; null when there is no screen at all.
QScreen* screenWithMouse();

// The rule behind screenWithMouse() on plain rectangles: the index of the chosen screen in
// `screens`, or -1 when the list is empty. A rectangle holds the points on its minimum edges and
// not those on its maximum edges, so neighbouring screens never both hold the pointer.
// `primary` is the primary screen's index, -1 when there is none.
qsizetype screenIndexWithMouse(const QList<QRectF>& screens, QPointF mouse, qsizetype primary);

} // namespace vantu
