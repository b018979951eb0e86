#include "Features/Modes/ModePresetCardView.h"

#include "Localization/Color.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int nameSize = 13;
constexpr int summarySize = 11;
constexpr int tileTextSpacing = 10;
constexpr int textSpacing = 3;
constexpr qreal tileCornerRadius = 6;
constexpr double fillOpacity = 0.03;
constexpr double hoveredFillOpacity = 0.06;
constexpr double borderOpacity = 0.06;
constexpr double hoveredBorderOpacity = 0.12;
constexpr qreal borderWidth = 0.5;

QPainterPath cardShape(const QRectF& bounds, qreal lineWidth)
{
    const qreal inset = lineWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), ModePresetCardView::cornerRadius - inset,
                         ModePresetCardView::cornerRadius - inset);
    return shape;
}

} // namespace

ModePresetCardView::ModePresetCardView(ModePreset preset, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
    , m_action(std::move(action))
    , m_name(new ElidedLabel(this))
    , m_summary(new ElidedLabel(this))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    m_name->setFont(Theme::font(font(), nameSize, QFont::Medium));
    m_summary->setFont(Theme::font(font(), summarySize));
    for (ElidedLabel* label : {m_name, m_summary}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text colour.
        label->setForegroundRole(QPalette::WindowText);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    applyLook();
    retranslate();
}

QString ModePresetCardView::summaryText(ModePreset preset)
{
    const QStringList patterns = preset.defaultURLPatterns();
    if (!patterns.isEmpty())
        return patterns.join(QStringLiteral(", "));
    const QList<ModePreset::DefaultApp> apps = preset.defaultApps();
    if (!apps.isEmpty()) {
        QStringList names;
        for (const ModePreset::DefaultApp& app : apps)
            names.append(app.displayName);
        return names.join(QStringLiteral(", "));
    }
    return preset.subtitle();
}

void ModePresetCardView::retranslate()
{
    m_name->setFullText(m_preset.displayName());
    m_summary->setFullText(summaryText(m_preset));
}

int ModePresetCardView::contentHeight() const
{
    return tileSide + tileTextSpacing + m_name->sizeHint().height() + textSpacing + m_summary->sizeHint().height();
}

QRect ModePresetCardView::tileRect() const
{
    return {padding, std::max(padding, (height() - contentHeight()) / 2), tileSide, tileSide};
}

QRect ModePresetCardView::plusRect() const
{
    return {width() - plusMargin - plusSize, plusMargin, plusSize, plusSize};
}

QSize ModePresetCardView::sizeHint() const
{
    return {160, std::max(minimumHeight, contentHeight() + 2 * padding)};
}

QSize ModePresetCardView::minimumSizeHint() const
{
    return {2 * padding + tileSide, sizeHint().height()};
}

void ModePresetCardView::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void ModePresetCardView::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void ModePresetCardView::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void ModePresetCardView::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QRect tile = tileRect();
    const int textWidth = std::max(0, width() - 2 * padding);
    const int nameTop = tile.bottom() + 1 + tileTextSpacing;
    m_name->setGeometry(padding, nameTop, textWidth, m_name->sizeHint().height());
    m_summary->setGeometry(padding, nameTop + m_name->height() + textSpacing, textWidth,
                           m_summary->sizeHint().height());
}

void ModePresetCardView::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void ModePresetCardView::applyLook()
{
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, Theme::primary(palette()));
    m_name->setPalette(namePalette);
    QPalette summaryPalette = m_summary->palette();
    summaryPalette.setColor(QPalette::WindowText, Theme::tertiary(palette()));
    m_summary->setPalette(summaryPalette);
}

bool ModePresetCardView::hitButton(const QPoint& position) const
{
    return cardShape(QRectF(rect()), 0).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void ModePresetCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    painter.fillPath(cardShape(QRectF(rect()), 0),
                     Theme::withOpacity(primary, m_hovered ? hoveredFillOpacity : fillOpacity));
    painter.strokePath(cardShape(QRectF(rect()), borderWidth),
                       QPen(Theme::withOpacity(primary, m_hovered ? hoveredBorderOpacity : borderOpacity), borderWidth));

    const QRectF tile(tileRect());
    QPainterPath square;
    square.addRoundedRect(tile, tileCornerRadius, tileCornerRadius);
    // The shared fill and stroke colours, made from this view's own palette (light or dark).
    painter.fillPath(square, Theme::withOpacity(primary, Color::subtleFill().alphaF()));
    const QRectF symbol(tile.center().x() - symbolSize / 2.0, tile.center().y() - symbolSize / 2.0, symbolSize,
                        symbolSize);
    SymbolProvider::paint(painter, symbol, m_preset.iconName(), Theme::withOpacity(primary, Color::secondaryStroke().alphaF()));
    SymbolProvider::paint(painter, QRectF(plusRect()), QStringLiteral("plus"), Theme::tertiary(palette()));
}

} // namespace vantu
