#pragma once

#include <QColor>

namespace vantu {

// The theme colours shared by the views.
namespace Color {

// The brand accent, sRGB (7, 153, 255), opaque. Every view that needs the plain accent uses this.
QColor brandAccent();
// The accent at opacity 0.12: light accent backgrounds (selected picker rows, options).
QColor brandAccentTint();
// The accent at opacity 0.45: a half-strength accent.
QColor brandAccentMuted();
// The primary (foreground) colour of the current palette at opacity 0.5.
QColor secondaryStroke();
// The primary colour at opacity 0.06: the rounded fill behind a symbol.
QColor subtleFill();

} // namespace Color
} // namespace vantu
