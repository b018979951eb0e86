#include "Features/Dictionary/AddWordButton.h"

#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

AddWordButton::AddWordButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    retranslate();
}

AddWordButton::~AddWordButton() = default;

QString AddWordButton::shortcutHint()
{
    return QStringLiteral("Ctrl+D");
}

void AddWordButton::retranslate()
{
    setText(localized("新增單字"));
    updateGeometry();
    update();
}

QFont AddWordButton::textFont() const
{
    return Theme::font(font(), textPixelSize, QFont::Medium);
}

QFont AddWordButton::hintFont() const
{
    return Theme::font(font(), hintPixelSize);
}

QSize AddWordButton::sizeHint() const
{
    const QFontMetrics text(textFont());
    const QFontMetrics hint(hintFont());
    return {2 * horizontalPadding + symbolSize + spacing + text.horizontalAdvance(this->text()) + spacing
                + hint.horizontalAdvance(shortcutHint()),
            2 * verticalPadding + std::max(text.height(), symbolSize)};
}

QSize AddWordButton::minimumSizeHint() const
{
    return sizeHint();
}

void AddWordButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::withOpacity(Theme::primary(palette()), isDown() ? 0.14 : 0.08));
    const QColor primary = Theme::primary(palette());
    QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    SymbolProvider::paint(painter, QRectF(content.left(), content.center().y() - symbolSize / 2.0 + 0.5, symbolSize, symbolSize),
                          QStringLiteral("plus"), primary);
    content.setLeft(content.left() + symbolSize + spacing);
    painter.setFont(textFont());
    painter.setPen(primary);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    content.setLeft(content.left() + painter.fontMetrics().horizontalAdvance(text()) + spacing);
    painter.setFont(hintFont());
    painter.setPen(Theme::tertiary(palette()));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shortcutHint());
}

} // namespace vantu
