#include "Indicator/PromptCardButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int closeDiameter = 22;
constexpr int closeGlyphSize = 9;
constexpr int labelPixelSize = 12;
constexpr int promptCardButtonHorizontalPadding = 16;
constexpr int promptCardButtonVerticalPadding = 6;
constexpr qreal cornerRadius = 6.0;
constexpr qreal borderWidth = 0.5;
constexpr qreal borderOpacity = 0.12;

QColor white(qreal opacity)
{
    return Theme::withOpacity(Qt::white, opacity);
}

// Opacities of the glyph or text and of the fill, normal and hovered.
struct Look {
    qreal text;
    qreal fill;
};

Look lookOf(PromptCardButton::Style style, bool hovered)
{
    switch (style) {
    case PromptCardButton::Style::close: return hovered ? Look{0.8, 0.15} : Look{0.4, 0.06};
    case PromptCardButton::Style::secondary: return hovered ? Look{0.9, 0.1} : Look{0.6, 0.04};
    case PromptCardButton::Style::primary: return hovered ? Look{1.0, 0.18} : Look{1.0, 0.1};
    }
    return {1.0, 0.1};
}

} // namespace

PromptCardButton::PromptCardButton(Style style, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_style(style)
{
    setText(label);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
}

QFont PromptCardButton::labelFont() const
{
    QFont result = font();
    result.setPixelSize(labelPixelSize);
    result.setWeight(QFont::Medium);
    return result;
}

QSize PromptCardButton::sizeHint() const
{
    if (m_style == Style::close)
        return QSize(closeDiameter, closeDiameter);
    const QFontMetrics metrics(labelFont());
    return QSize(metrics.horizontalAdvance(text()) + 2 * promptCardButtonHorizontalPadding, metrics.height() + 2 * promptCardButtonVerticalPadding);
}

QSize PromptCardButton::minimumSizeHint() const
{
    return sizeHint();
}

void PromptCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(m_style, m_hovered);
    if (m_style == Style::close) {
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(look.fill));
        painter.drawEllipse(circle);
        QRectF glyph(0, 0, closeGlyphSize, closeGlyphSize);
        glyph.moveCenter(circle.center());
        SymbolProvider::paint(painter, glyph, QStringLiteral("xmark"), white(look.text));
        return;
    }
    const QRectF shape = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(white(borderOpacity), borderWidth));
    painter.setBrush(white(look.fill));
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    painter.setFont(labelFont());
    painter.setPen(white(look.text));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void PromptCardButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void PromptCardButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void PromptCardButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

} // namespace vantu
