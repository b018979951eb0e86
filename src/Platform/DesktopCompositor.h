#pragma once

namespace vantu {

// Whether a compositing manager draws the desktop. Only then do translucent windows and window
// opacity show as such; without one an alpha-0 window is a black rectangle, so floating windows cut
// themselves to their shape and unmap instead of fading out. The answer can change at any time (a
// compositor starts or stops): ask before each show. GUI thread only.
namespace DesktopCompositor {

bool isActive();

} // namespace DesktopCompositor
} // namespace vantu
