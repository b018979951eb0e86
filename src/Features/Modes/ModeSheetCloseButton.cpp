#include "Features/Modes/ModeSheetCloseButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

namespace {

constexpr int modeSheetCloseButtonSymbolSize = 10;
constexpr double circleOpacity = 0.06;

} // namespace

ModeSheetCloseButton::ModeSheetCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

ModeSheetCloseButton::~ModeSheetCloseButton() = default;

void ModeSheetCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::primary(palette()), isDown() ? 2 * circleOpacity : circleOpacity));
    painter.drawEllipse(QRectF(rect()));
    const QRectF symbol((width() - modeSheetCloseButtonSymbolSize) / 2.0, (height() - modeSheetCloseButtonSymbolSize) / 2.0, modeSheetCloseButtonSymbolSize, modeSheetCloseButtonSymbolSize);
    SymbolProvider::paint(painter, symbol, QStringLiteral("xmark"), Theme::secondary(palette()));
}

} // namespace vantu
