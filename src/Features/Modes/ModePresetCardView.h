#pragma once

#include "Features/Modes/ModePreset.h"

#include <QAbstractButton>

#include <functional>

namespace vantu {

class ElidedLabel;

// One built-in template as a card of the modes screen's gallery: its symbol, name and a summary
// line, with a small plus mark in the corner. A click anywhere on it runs the action. GUI thread.
class ModePresetCardView : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padding = 12;
    static constexpr int minimumHeight = 80;
    static constexpr int tileSide = 28;
    static constexpr int symbolSize = 16;
    static constexpr int plusSize = 9;
    static constexpr int plusMargin = 8;
    static constexpr qreal cornerRadius = 10;

    ModePresetCardView(ModePreset preset, std::function<void()> action, QWidget* parent = nullptr);

    ModePreset preset() const { return m_preset; }
    // All of the template's web-site patterns, else all of its application names, joined by ", ";
    // the subtitle when it has neither.
    static QString summaryText(ModePreset preset);

    bool isHovered() const { return m_hovered; }
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* summaryLabel() const { return m_summary; }
    QRect tileRect() const;
    QRect plusRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Reads the name and summary again in the interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovered(bool hovered);
    void applyLook();
    int contentHeight() const;

    ModePreset m_preset;
    std::function<void()> m_action;
    bool m_hovered = false;
    ElidedLabel* m_name;
    ElidedLabel* m_summary;
};

} // namespace vantu
