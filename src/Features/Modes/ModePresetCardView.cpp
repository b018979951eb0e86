#include "Features/Modes/ModePresetCardView.h"

#include "Localization/Color.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr qreal modePresetCardViewTileCornerRadius = 6;

} // namespace

ModePresetCardView::ModePresetCardView(ModePreset preset, std::function<void()> action, QWidget* parent)
    : ModeGridCard(parent)
    , m_preset(preset)
    , m_action(std::move(action))
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    retranslate();
}

QString ModePresetCardView::summaryText(ModePreset preset)
{
    const QStringList patterns = preset.defaultURLPatterns();
    if (!patterns.isEmpty())
        return patterns.join(QStringLiteral(", "));
    const QList<ModePreset::DefaultApp> apps = preset.defaultApps();
    if (!apps.isEmpty()) {
        // An application bound under several identifiers (its other platforms' builds) is named once.
        QStringList names;
        for (const ModePreset::DefaultApp& app : apps) {
            if (!names.contains(app.displayName))
                names.append(app.displayName);
        }
        return names.join(QStringLiteral(", "));
    }
    return preset.subtitle();
}

void ModePresetCardView::retranslate()
{
    nameLabel()->setFullText(m_preset.displayName());
    summaryLabel()->setFullText(summaryText(m_preset));
}

QRect ModePresetCardView::tileRect() const
{
    return {padding, tileTop(), tileSide, tileSide};
}

QRect ModePresetCardView::plusRect() const
{
    return {width() - plusMargin - plusSize, plusMargin, plusSize, plusSize};
}

void ModePresetCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter);
    const QColor primary = Theme::primary(palette());

    const QRectF tile(tileRect());
    QPainterPath square;
    square.addRoundedRect(tile, modePresetCardViewTileCornerRadius, modePresetCardViewTileCornerRadius);
    // The shared fill and stroke colours, made from this view's own palette (light or dark).
    painter.fillPath(square, Theme::withOpacity(primary, Color::subtleFill().alphaF()));
    const QRectF symbol(tile.center().x() - symbolSize / 2.0, tile.center().y() - symbolSize / 2.0, symbolSize,
                        symbolSize);
    SymbolProvider::paint(painter, symbol, m_preset.iconName(), Theme::withOpacity(primary, Color::secondaryStroke().alphaF()));
    SymbolProvider::paint(painter, QRectF(plusRect()), QStringLiteral("plus"), Theme::tertiary(palette()));
}

} // namespace vantu
