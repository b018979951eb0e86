#pragma once

#include "Features/Modes/ModeGridCard.h"
#include "Features/Modes/ModePreset.h"

#include <functional>

namespace vantu {

// One built-in template as a card of the modes screen's gallery: its symbol, name and a summary
// line, with a small plus mark in the corner. A click anywhere on it runs the action. GUI thread.
class ModePresetCardView : public ModeGridCard {
    Q_OBJECT

public:
    static constexpr int symbolSize = 16;
    static constexpr int plusSize = 9;
    static constexpr int plusMargin = 8;

    ModePresetCardView(ModePreset preset, std::function<void()> action, QWidget* parent = nullptr);

    ModePreset preset() const { return m_preset; }
    // All of the template's web-site patterns, else all of its application names, joined by ", ";
    // the subtitle when it has neither.
    static QString summaryText(ModePreset preset);

    QRect tileRect() const;
    QRect plusRect() const;

    // Reads the name and summary again in the interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModePreset m_preset;
    std::function<void()> m_action;
};

} // namespace vantu
