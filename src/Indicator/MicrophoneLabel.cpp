#include "Indicator/MicrophoneLabel.h"

#include "Indicator/IndicatorTooltip.h"
#include "Localization/Localized.h"

#include <QMouseEvent>

namespace vantu {

namespace {

constexpr int warningFrame = 16;

IndicatorTooltip::Look adviceLook()
{
    IndicatorTooltip::Look look;
    look.shape = IndicatorTooltip::Shape::roundedRectangle;
    look.fontPixelSize = 11;
    look.textColor = Qt::white;
    look.fill = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.9f);
    look.padding = QMargins(10, 6, 10, 6);
    look.cornerRadius = 6;
    return look;
}

} // namespace

MicrophoneLabel::MicrophoneLabel(QString name, QString icon, bool showWarning, bool visible, QWidget* parent)
    : IndicatorChip(parent)
    , m_name(std::move(name))
    , m_icon(std::move(icon))
    , m_showWarning(showWarning)
    , m_advice(new IndicatorTooltip(adviceLook(), parent))
{
    setMouseTracking(true);
    setChipVisible(visible, false);
    retranslate();
}

MicrophoneLabel::~MicrophoneLabel()
{
    // The advice lives in the parent; it goes with its chip.
    delete m_advice;
}

void MicrophoneLabel::setContent(const QString& name, const QString& icon, bool showWarning)
{
    if (name == m_name && icon == m_icon && showWarning == m_showWarning)
        return;
    m_name = name;
    m_icon = icon;
    m_showWarning = showWarning;
    if (!showWarning)
        setWarningHovered(false);
    rebuild();
}

void MicrophoneLabel::retranslate()
{
    m_advice->setText(localized("藍牙耳機建議開啟「麥克風待命」以消除錄音延遲"));
    rebuild();
}

void MicrophoneLabel::rebuild()
{
    QList<Item> items;
    items.append({Item::Kind::glyph, m_icon, 9, QFont::Normal, {}, 0});
    items.append({Item::Kind::text, m_name, 11, QFont::Medium, {}, 0});
    if (m_showWarning)
        items.append({Item::Kind::glyph, QStringLiteral("exclamationmark.triangle.fill"), 10, QFont::Normal,
                      QColor(255, 149, 0), warningFrame});
    setItems(std::move(items));
    placeAdvice();
}

QRectF MicrophoneLabel::warningRect() const
{
    return m_showWarning ? itemRect(itemCount() - 1) : QRectF();
}

void MicrophoneLabel::resetHover()
{
    setWarningHovered(false);
}

void MicrophoneLabel::mouseMoveEvent(QMouseEvent* event)
{
    IndicatorChip::mouseMoveEvent(event);
    setWarningHovered(warningRect().contains(event->position()));
}

void MicrophoneLabel::leaveEvent(QEvent* event)
{
    IndicatorChip::leaveEvent(event);
    setWarningHovered(false);
}

void MicrophoneLabel::moveEvent(QMoveEvent* event)
{
    IndicatorChip::moveEvent(event);
    placeAdvice();
}

void MicrophoneLabel::resizeEvent(QResizeEvent* event)
{
    IndicatorChip::resizeEvent(event);
    placeAdvice();
}

void MicrophoneLabel::hideEvent(QHideEvent* event)
{
    IndicatorChip::hideEvent(event);
    setWarningHovered(false);
}

void MicrophoneLabel::setWarningHovered(bool hovered)
{
    m_warningHovered = hovered;
    // No animation: the advice shows and goes at once.
    const bool show = m_showWarning && m_warningHovered;
    if (show == !m_advice->isHidden())
        return;
    if (show) {
        placeAdvice();
        m_advice->show();
        m_advice->raise();
    } else {
        m_advice->hide();
    }
}

void MicrophoneLabel::placeAdvice()
{
    const QSize size = m_advice->sizeHint();
    const QRect chip = geometry();
    m_advice->setGeometry(chip.left() + (chip.width() - size.width()) / 2, chip.top() - adviceLift, size.width(),
                          size.height());
}

} // namespace vantu
