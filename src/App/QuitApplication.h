#pragma once

namespace vantu {

// Ends the application: the one way out, for the keyboard shortcut and the tray menu alike.
void quitApplication();

} // namespace vantu
