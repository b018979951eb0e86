#include "Features/Modes/ModeSheetButton.h"

#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int symbolSpacing = 6;
constexpr int addBindingMinimumHeight = 34;
constexpr double plainFillOpacity = 0.04;
constexpr double dashedBorderOpacity = 0.08;
const QColor red(255, 59, 48);

} // namespace

ModeSheetButton::ModeSheetButton(Kind kind, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    HoverCursor::pointingHandCursor(this);
}

ModeSheetButton::~ModeSheetButton() = default;

QMargins ModeSheetButton::padding() const
{
    switch (m_kind) {
    case Kind::plain: return {12, 7, 12, 7};
    case Kind::addBinding:
    case Kind::destructive: return {12, 6, 12, 6};
    case Kind::prominent: break;
    }
    return {16, 8, 16, 8};
}

int ModeSheetButton::symbolSize() const
{
    return m_kind == Kind::addBinding ? 11 : 12;
}

QFont ModeSheetButton::titleFont() const
{
    switch (m_kind) {
    case Kind::plain:
    case Kind::destructive: return Theme::font(font(), 12, QFont::Medium);
    case Kind::addBinding: return Theme::font(font(), 13);
    case Kind::prominent: break;
    }
    return Theme::font(font(), 13, QFont::Medium);
}

QColor ModeSheetButton::foreground() const
{
    switch (m_kind) {
    case Kind::plain: return Theme::primary(palette());
    case Kind::addBinding: return Theme::secondary(palette());
    case Kind::destructive: return Theme::withOpacity(red, 0.8);
    case Kind::prominent: break;
    }
    return Qt::white;
}

QSize ModeSheetButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    int width = metrics.horizontalAdvance(text());
    int height = metrics.height();
    if (!m_symbol.isEmpty()) {
        width += symbolSize() + (text().isEmpty() ? 0 : symbolSpacing);
        height = std::max(height, symbolSize());
    }
    const QMargins margins = padding();
    QSize size(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    if (m_kind == Kind::addBinding)
        size.setHeight(std::max(size.height(), addBindingMinimumHeight));
    return size;
}

QSize ModeSheetButton::minimumSizeHint() const
{
    return sizeHint();
}

void ModeSheetButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ModeSheetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    const qreal radius = m_kind == Kind::destructive ? 6 : 8;

    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), radius, radius);
    switch (m_kind) {
    case Kind::plain: painter.fillPath(face, Theme::withOpacity(primary, plainFillOpacity)); break;
    case Kind::addBinding: {
        painter.fillPath(face, Theme::withOpacity(primary, plainFillOpacity));
        // Inside the edge: the shape inset by half the line width.
        QPainterPath border;
        border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        QPen pen(Theme::withOpacity(primary, dashedBorderOpacity), 1);
        pen.setDashPattern({4, 3});
        painter.strokePath(border, pen);
        break;
    }
    case Kind::destructive: painter.fillPath(face, Theme::withOpacity(red, 0.08)); break;
    case Kind::prominent: painter.fillPath(face, Color::brandAccent()); break;
    }
    if (isDown())
        painter.fillPath(face, Theme::withOpacity(primary, 0.06));

    const QColor color = foreground();
    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int content = textWidth + (m_symbol.isEmpty() ? 0 : symbolSize() + (text().isEmpty() ? 0 : symbolSpacing));
    qreal x = (width() - content) / 2.0;
    if (!m_symbol.isEmpty()) {
        const QRectF symbolRect(x, (height() - symbolSize()) / 2.0, symbolSize(), symbolSize());
        SymbolProvider::paint(painter, symbolRect, m_symbol, color);
        x += symbolSize() + symbolSpacing;
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

} // namespace vantu
