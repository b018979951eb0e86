#pragma once

class QWidget;

namespace vantu {

// The hover cursor of every clickable view: the pointing hand while the pointer is over the widget.
// Qt shows the widget's cursor on entering it and the cursor of whatever lies below on leaving, so
// the arrow comes back by itself and moving inside the widget never sets the cursor again.
class HoverCursor {
public:
    static void pointingHandCursor(QWidget* widget);
    // Back to the arrow of the surroundings (a control that stops being clickable).
    static void clear(QWidget* widget);
};

} // namespace vantu
