#pragma once

#include "Indicator/IndicatorChip.h"

namespace vantu {

class IndicatorTooltip;

// The chip with the input device in use: its glyph and name and, for a Bluetooth headset while the
// microphone is not kept open, an orange warning glyph. Hovering the warning's 16 × 16 frame shows
// the advice 32 px above the chip at once (a child of the chip's parent, the indicator view).
// Not a button.
class MicrophoneLabel : public IndicatorChip {
    Q_OBJECT
public:
    static constexpr int adviceLift = 32;

    MicrophoneLabel(QString name, QString icon, bool showWarning, bool visible, QWidget* parent);
    ~MicrophoneLabel() override;

    QString name() const { return m_name; }
    QString icon() const { return m_icon; }
    bool showWarning() const { return m_showWarning; }
    void setContent(const QString& name, const QString& icon, bool showWarning);
    void retranslate();

    // The warning glyph's frame in the chip; empty without a warning.
    QRectF warningRect() const;
    bool isWarningHovered() const { return m_warningHovered; }
    IndicatorTooltip* advice() const { return m_advice; }

protected:
    void resetHover() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void setWarningHovered(bool hovered);
    void placeAdvice();

    QString m_name;
    QString m_icon;
    bool m_showWarning;
    bool m_warningHovered = false;
    IndicatorTooltip* m_advice;
};

} // namespace vantu
