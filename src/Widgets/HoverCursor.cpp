#include "Widgets/HoverCursor.h"

#include <QWidget>

namespace vantu {

void HoverCursor::pointingHandCursor(QWidget* widget)
{
    if (widget != nullptr)
        widget->setCursor(Qt::PointingHandCursor);
}

void HoverCursor::clear(QWidget* widget)
{
    if (widget != nullptr)
        widget->unsetCursor();
}

} // namespace vantu
