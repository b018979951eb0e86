#pragma once

class QWidget;

namespace vantu {

// Moves a top-level window to the centre of the available area of the screen under the pointer
// (the primary screen when the pointer is on none). Without any screen the window system places it.
void centerOnPointerScreen(QWidget& window);

} // namespace vantu
