#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

namespace vantu {

// A plain button that is only a symbol: drawn `symbolSize` pixels large, centred in a square of
// `side`, optionally on a filled circle. Its colours are read from the palette at every paint, so
// it follows the appearance. It shows the pointing hand while hovered.
class SymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QString symbol;
        int symbolSize = 11;
        int side = 24;
        // The symbol's colour and the circle's, from the palette; no circle when absent.
        std::function<QColor(const QPalette&)> symbolColor;
        std::function<QColor(const QPalette&)> circleColor;
    };

    explicit SymbolButton(Look look, QWidget* parent = nullptr);
    ~SymbolButton() override;

    const Look& look() const { return m_look; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace vantu
