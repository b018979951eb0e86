#include "Features/Modes/ModeSheetBox.h"

#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr qreal cornerRadius = 8;
constexpr qreal sheetBorderWidth = 0.5;

} // namespace

ModeSheetBox::ModeSheetBox(Style style, QWidget* content, QMargins padding, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(content);
}

ModeSheetBox::~ModeSheetBox() = default;

void ModeSheetBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    const qreal inset = sheetBorderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                         cornerRadius - inset);
    const bool hint = m_style == Style::hint;
    painter.fillPath(shape, Theme::withOpacity(primary, hint ? 0.02 : 0.03));
    QPen pen(Theme::withOpacity(primary, hint ? 0.06 : 0.08), sheetBorderWidth);
    if (hint)
        pen.setDashPattern({4 / sheetBorderWidth, 3 / sheetBorderWidth});
    painter.strokePath(shape, pen);
}

} // namespace vantu
