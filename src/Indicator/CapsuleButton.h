#pragma once

#include <QAbstractButton>
#include <QRect>
#include <QString>

#include <functional>

class QVariantAnimation;

namespace vantu {

class IndicatorTooltip;

// A round icon button of the indicator's capsule (cancel, confirm, close, sign in): a 20 × 20 slot
// with a 9 px symbol on a circle. Hovering scales it by 1.15 and raises its opacities, ease-out over
// 0.15 s, and brings its tooltip in 24 px above the slot, growing from 0.8 while it fades in. The
// widget reaches 2 px beyond its slot on each side so that the scaled circle is not cut; only the
// slot reacts to the pointer. The tooltip is a child of the button's parent (the indicator view).
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { cancel, confirm };

    static constexpr int slotSize = 20;
    static constexpr int bleed = 2;
    static constexpr int tooltipLift = 24;
    static constexpr int hoverMilliseconds = 150;

    // `tooltipKey` is an interface text, looked up now and on retranslate().
    CapsuleButton(QString icon, Style style, const char* tooltipKey, std::function<void()> action,
                  QWidget* parent);
    ~CapsuleButton() override;

    QString icon() const { return m_icon; }
    Style style() const { return m_style; }

    // Places the 20 × 20 slot; the widget covers it and its bleed.
    void setSlotGeometry(const QRect& slot);
    QRect slotGeometry() const;

    // Invisible and out of the pointer's way, but keeping its place in the row.
    void setInvisible(bool invisible);
    bool isInvisible() const { return m_invisible; }

    void retranslate();

    bool isHovered() const { return m_hovered; }
    // 0 at rest, 1 fully hovered; in between while the hover animation runs.
    double hoverProgress() const { return m_progress; }
    bool isHoverAnimating() const;
    double presentedScale() const;
    double circleOpacity() const;
    double glyphOpacity() const;
    IndicatorTooltip* tooltip() const { return m_tooltip; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovered(bool hovered);
    void applyProgress(double progress);
    void placeTooltip();
    QRect localSlot() const;

    QString m_icon;
    Style m_style;
    const char* m_tooltipKey;
    std::function<void()> m_action;
    IndicatorTooltip* m_tooltip;
    QVariantAnimation* m_animation;
    bool m_hovered = false;
    bool m_invisible = false;
    double m_progress = 0.0;
};

} // namespace vantu
