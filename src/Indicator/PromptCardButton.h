#pragma once

#include <QAbstractButton>

namespace vantu {

// The three buttons of the prompt card, drawn in white on the card's dark fill: the round close
// button with its cross, the quiet secondary button and the brighter primary one. Each brightens
// while the pointer is over it and shows the pointing hand.
class PromptCardButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { close, secondary, primary };

    PromptCardButton(Style style, const QString& label, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    void setHovered(bool hovered);

    Style m_style;
    bool m_hovered = false;
};

} // namespace vantu
