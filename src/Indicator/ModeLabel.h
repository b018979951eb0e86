#pragma once

#include "Indicator/IndicatorChip.h"

#include <functional>

namespace vantu {

// The chip with the dictation mode in use: a stack glyph, the mode's name, "· 手動" when the mode was
// picked by hand, and a chevron. A press calls `onTap` (the panel opens its mode menu there); the
// fill darkens while the pointer is over it.
class ModeLabel : public IndicatorChip {
    Q_OBJECT
public:
    ModeLabel(QString name, bool isManualOverride, std::function<void()> onTap, bool visible, QWidget* parent);

    QString name() const { return m_name; }
    bool isManualOverride() const { return m_isManualOverride; }
    // Both change what the row holds.
    void setName(const QString& name);
    void setIsManualOverride(bool manual);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void retranslate();

    bool isHovered() const { return m_hovered; }
    // The texts in the row, in order (for checking what the chip says).
    QStringList texts() const;

protected:
    QColor fillColor() const override;
    void resetHover() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    QString m_name;
    bool m_isManualOverride;
    std::function<void()> m_onTap;
    QString m_manualText;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace vantu
