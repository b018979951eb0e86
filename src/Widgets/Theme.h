#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace vantu {

// The look of every window: Qt's Fusion style with an explicit light or dark palette, so that the
// application looks the same on every desktop and follows the user's appearance choice rather than
// the desktop's widget theme. Views read light or dark from their own palette, never from a global.
class Theme {
public:
    static QPalette lightPalette();
    static QPalette darkPalette();

    // True when the palette draws light text on a dark window.
    static bool isDark(const QPalette& palette);

    // Sets the Fusion style and the light or dark palette on the application.
    static void apply(QApplication& application, bool dark);

    // The hierarchical foreground colours: the palette's text colour at full strength, and at 0.5,
    // 0.25 and 0.1 opacity.
    static QColor primary(const QPalette& palette);
    static QColor secondary(const QPalette& palette);
    static QColor tertiary(const QPalette& palette);
    static QColor quaternary(const QPalette& palette);

    // `color` with its opacity multiplied by `opacity`.
    static QColor withOpacity(QColor color, double opacity);

    // `base` at a size in pixels and a weight.
    static QFont font(QFont base, int pixelSize, QFont::Weight weight = QFont::Normal);
    // `color` as a style sheet writes it: "rgba(7, 153, 255, 0.500)".
    static QString styleSheetColor(const QColor& color);
};

} // namespace vantu
