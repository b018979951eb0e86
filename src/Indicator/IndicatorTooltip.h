#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace vantu {

// A one-line hint the indicator draws itself above a control (a child of the indicator view, so it
// can stand outside the control and the capsule): its text at its ideal size, never wrapped or
// shortened, on a capsule or a rounded rectangle. It ignores the pointer. Its owner places it and
// sets its opacity and scale (about its centre) for its entrance. The text is drawn as plain text.
class IndicatorTooltip : public QWidget {
    Q_OBJECT
public:
    enum class Shape { capsule, roundedRectangle };

    struct Look {
        Shape shape = Shape::capsule;
        int fontPixelSize = 10;
        QColor textColor;
        QColor fill;
        QMargins padding;
        qreal cornerRadius = 0; // roundedRectangle only
    };

    IndicatorTooltip(const Look& look, QWidget* parent);

    QString text() const { return m_text; }
    // Sets the text and resizes to the ideal size of the new text.
    void setText(const QString& text);

    double presentedOpacity() const { return m_opacity; }
    double presentedScale() const { return m_scale; }
    void setPresentation(double opacity, double scale);

    QSize sizeHint() const override;
    // What it draws at full size, in its own coordinates.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    Look m_look;
    QString m_text;
    double m_opacity = 1.0;
    double m_scale = 1.0;
};

} // namespace vantu
