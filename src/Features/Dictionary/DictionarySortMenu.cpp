#include "Features/Dictionary/DictionarySortMenu.h"

#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

DictionarySortMenu::DictionarySortMenu(QWidget* parent) : QToolButton(parent), m_group(new QActionGroup(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    m_group->setExclusive(true);
    auto* menu = new QMenu(this);
    for (const DictionarySortOrder order : DictionarySortOrder::allCases()) {
        QAction* action = menu->addAction(QString());
        action->setCheckable(true);
        action->setData(order.rawValue());
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, order] {
            if (order == m_order)
                return;
            setOrder(order);
            Q_EMIT orderChosen(order);
        });
    }
    setMenu(menu);
    retranslate();
    setOrder(m_order);
}

DictionarySortMenu::~DictionarySortMenu() = default;

void DictionarySortMenu::setOrder(DictionarySortOrder order)
{
    m_order = order;
    for (QAction* action : m_group->actions())
        action->setChecked(action->data().toString() == order.rawValue());
    updateGeometry();
    update();
}

QString DictionarySortMenu::symbolName() const
{
    const bool descending = m_order == DictionarySortOrder::newestFirst || m_order == DictionarySortOrder::nameZA;
    return descending ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up");
}

QString DictionarySortMenu::labelText() const
{
    return m_order.label();
}

QColor DictionarySortMenu::foreground() const
{
    return m_order == DictionarySortOrder::nameAZ ? Theme::secondary(palette()) : Color::brandAccent();
}

QColor DictionarySortMenu::background() const
{
    return m_order == DictionarySortOrder::nameAZ ? Theme::withOpacity(Theme::primary(palette()), 0.06)
                                                  : Theme::withOpacity(Color::brandAccent(), 0.1);
}

void DictionarySortMenu::retranslate()
{
    for (QAction* action : m_group->actions()) {
        if (const auto order = DictionarySortOrder::fromRawValue(action->data().toString()))
            action->setText(order->label().replace(u'&', QStringLiteral("&&")));
    }
    updateGeometry();
    update();
}

QFont DictionarySortMenu::labelFont() const
{
    return Theme::font(font(), textPixelSize);
}

QSize DictionarySortMenu::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    return {2 * horizontalPadding + symbolSize + spacing + metrics.horizontalAdvance(labelText()),
            2 * verticalPadding + std::max(metrics.height(), symbolSize)};
}

QSize DictionarySortMenu::minimumSizeHint() const
{
    return sizeHint();
}

void DictionarySortMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, background());
    const QColor colour = foreground();
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    SymbolProvider::paint(painter, QRectF(content.left(), content.center().y() - symbolSize / 2.0 + 0.5, symbolSize, symbolSize),
                          symbolName(), colour);
    painter.setFont(labelFont());
    painter.setPen(colour);
    painter.drawText(content.adjusted(symbolSize + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     labelText());
}

} // namespace vantu
