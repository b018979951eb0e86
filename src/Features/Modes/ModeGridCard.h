#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>

#include <optional>

namespace vantu {

class ElidedLabel;

// What the cards of the modes grid share: a rounded button with a tile at the top, a name and a
// summary line under it, centred as a block; a faint fill and border that brighten while the
// pointer is over the card. The subclass paints the tile (at `tileTop()`) and fills the labels.
// GUI thread.
class ModeGridCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padding = 12;
    static constexpr int minimumHeight = 80;
    static constexpr int tileSide = 28;
    static constexpr qreal cornerRadius = 10;

    bool isHovered() const { return m_hovered; }
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* summaryLabel() const { return m_summary; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit ModeGridCard(QWidget* parent);

    // The top of the tile that centres tile, name and summary in the card.
    int tileTop() const;
    // The card's fill and border; `accentBorder` draws a wider border in that colour instead.
    void paintFrame(QPainter& painter, std::optional<QColor> accentBorder = std::nullopt) const;
    // Runs after the hover state has changed (and the card is to be redrawn).
    virtual void hoverChanged() {}

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovered(bool hovered);
    void applyLook();
    int contentHeight() const;
    // The rounded rectangle of the card, inset so that a line of `lineWidth` lies inside the edge.
    QPainterPath cardShape(qreal lineWidth) const;

    bool m_hovered = false;
    ElidedLabel* m_name;
    ElidedLabel* m_summary;
};

} // namespace vantu
