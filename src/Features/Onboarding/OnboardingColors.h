#pragma once

#include <QColor>

class QPalette;
class QWidget;

// The colours of the onboarding pages. Each two-way colour is white at some opacity in the dark
// appearance and an opaque grey in the light one; the system colours follow the appearance too.
namespace vantu::OnboardingColors {

// White at `darkOpacity` on a dark palette, else the opaque grey of white level `lightGrey`.
QColor twoWay(const QPalette& palette, double darkOpacity, double lightGrey);
// An opaque grey of white level `level` (0 black, 1 white).
QColor grey(double level);

QColor systemGreen(const QPalette& palette);
QColor systemOrange(const QPalette& palette);
QColor systemRed(const QPalette& palette);
QColor systemBlue(const QPalette& palette);

// Sets the text colour of a label (its palette's window text).
void setTextColor(QWidget* widget, const QColor& color);

} // namespace vantu::OnboardingColors
