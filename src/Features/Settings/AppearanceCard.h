#pragma once

#include "Widgets/AppearanceMode.h"

#include <QAbstractButton>
#include <QColor>
#include <QRect>

#include <functional>

namespace vantu {

// One tile of the appearance choice: a miniature desktop with a window in the look of its mode, a
// selection ring and the mode's caption below. The `system` tile draws the look of the palette the
// tile is shown in, so it mirrors the appearance in force and redraws when that changes. Pressing
// the tile runs its action.
class AppearanceCard : public QAbstractButton {
    Q_OBJECT

public:
    // The miniature, in pixels.
    static constexpr QSize desktopSize{80, 52};
    static constexpr QSize windowSize{64, 40};
    static constexpr int desktopRadius = 6;
    static constexpr int windowRadius = 4;
    static constexpr int dotSize = 4;
    static constexpr int dotSpacing = 3;
    static constexpr int firstLineWidth = 48;
    static constexpr int secondLineWidth = 40;
    static constexpr int lineHeight = 3;
    static constexpr int captionSpacing = 6;
    static constexpr int captionPixelSize = 10;

    AppearanceCard(AppearanceMode mode, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    AppearanceMode mode() const { return m_mode; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // The caption again in the current interface language.
    void retranslate();

    // Whether the miniature is drawn in the dark look: the dark mode, or the system mode in a dark
    // palette.
    bool looksDark() const;
    // Where the desktop of the miniature lies in the tile.
    QRect desktopRect() const;
    // The selection ring's colour and line width.
    QColor ringColor() const;
    qreal ringWidth() const;
    QString captionText() const;
    QColor captionColor() const;

    // The fills of the two looks.
    static QColor desktopFill(bool dark);
    static QColor windowFill(bool dark);
    static QColor textLineFill(bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont captionFont() const;
    int captionHeight() const;

    AppearanceMode m_mode;
    bool m_isSelected;
    std::function<void()> m_action;
};

} // namespace vantu
