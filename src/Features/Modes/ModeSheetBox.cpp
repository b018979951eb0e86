#include "Features/Modes/ModeSheetBox.h"

#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr qreal modeSheetBoxCornerRadius = 8;
constexpr qreal modeSheetBoxBorderWidth = 0.5;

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
    const qreal inset = modeSheetBoxBorderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), modeSheetBoxCornerRadius - inset,
                         modeSheetBoxCornerRadius - inset);
    const bool hint = m_style == Style::hint;
    painter.fillPath(shape, Theme::withOpacity(primary, hint ? 0.02 : 0.03));
    QPen pen(Theme::withOpacity(primary, hint ? 0.06 : 0.08), modeSheetBoxBorderWidth);
    if (hint)
        pen.setDashPattern({4 / modeSheetBoxBorderWidth, 3 / modeSheetBoxBorderWidth});
    painter.strokePath(shape, pen);
}

} // namespace vantu
