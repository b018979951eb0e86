#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vantu {

// The glass look of the onboarding flow's wide button: a rounded rectangle with a faint fill and a
// hairline edge, white on the dark appearance and black on the light one, both fainter while the
// button is disabled.
class GlassButtonModifier {
public:
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal strokeWidth = 0.5;

    GlassButtonModifier(bool dark, bool disabled) : m_dark(dark), m_disabled(disabled) {}

    QColor fill() const;
    QColor stroke() const;

    // Fills and strokes `rect` (the stroke centred on its edge, as a shape's outline is).
    void paint(QPainter& painter, const QRectF& rect) const;

private:
    bool m_dark;
    bool m_disabled;
};

} // namespace vantu
