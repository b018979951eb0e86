#pragma once

#include <QAbstractButton>

namespace vantu {

// The last card of the template gallery, which creates an empty mode: a plus and "自訂模式" inside
// a dashed rounded border, filled faintly while the pointer is over it. GUI thread.
class CustomModeCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 80;
    static constexpr int plusSize = 20;
    static constexpr int captionSize = 12;
    static constexpr int spacing = 6;
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal borderWidth = 1;
    static constexpr double fillOpacity = 0.0;
    static constexpr double hoveredFillOpacity = 0.04;
    static constexpr double borderOpacity = 0.1;
    static constexpr double hoveredBorderOpacity = 0.2;

    explicit CustomModeCard(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // The caption in the interface language.
    QString caption() const;
    // The dashes of the border: 6 drawn, 4 left out.
    static QList<qreal> dashPattern();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
};

} // namespace vantu
