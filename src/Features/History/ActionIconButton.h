#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <chrono>
#include <optional>

class QVariantAnimation;

namespace vantu {

class ActionTooltipBubble;

// The square icon button of the history cards: a symbol in a 28 px square that lights up under the
// pointer and shows its tooltip as a dark bubble 24 px above itself, in a window of its own so that
// the card never clips it. Hover changes animate for 0.15 s (the fill, the bubble's scale and fade).
// Its action is `clicked`.
class ActionIconButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonSize = 28;
    static constexpr int symbolPixelSize = 14;  // a 12-point symbol
    static constexpr int bubbleOffset = 24;
    static constexpr std::chrono::milliseconds hoverAnimationDuration{150};

    // `tooltipKey` is an interface text, looked up in the interface language when shown. Without a
    // colour the symbol takes the palette's secondary colour.
    ActionIconButton(const QString& symbolName, const QString& tooltipKey, std::optional<QColor> color,
                     QWidget* parent = nullptr);
    ~ActionIconButton() override;

    QString symbolName() const { return m_symbolName; }
    void setSymbolName(const QString& name);
    QString tooltipKey() const { return m_tooltipKey; }
    QString tooltipText() const;
    // The symbol's colour as drawn now.
    QColor color() const;
    void setColor(std::optional<QColor> color);
    // The opacity of the whole button, its bubble included (a button at 0 draws nothing and shows no
    // bubble, but still takes clicks).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    bool isHovered() const { return m_isHovered; }
    // 0 without the pointer, 1 with it; in between while the change animates.
    double hoverProgress() const { return m_hoverProgress; }
    ActionTooltipBubble* bubble() const { return m_bubble; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void applyHoverProgress(double progress);
    void updateBubble();
    void placeBubble();

    QString m_symbolName;
    QString m_tooltipKey;
    std::optional<QColor> m_color;
    double m_opacity = 1;
    bool m_isHovered = false;
    double m_hoverProgress = 0;
    QVariantAnimation* m_hoverAnimation = nullptr;
    ActionTooltipBubble* m_bubble = nullptr;
};

} // namespace vantu
