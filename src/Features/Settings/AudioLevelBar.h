#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace vantu {

// A small segmented level meter: `barCount` bars of 4 × 14 pixels, 2 apart, filled from the leading
// edge as far as `level` (0 to 1) reaches. A bar that the level passes is green, more opaque the
// further the level reaches into it; a bar the level does not reach is a faint trace of the text
// colour. Every change of the level eases out over 0.08 s.
class AudioLevelBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float level READ level WRITE setLevel)

public:
    static constexpr int barWidth = 4;
    static constexpr int barHeight = 14;
    static constexpr int barSpacing = 2;
    static constexpr int animationMilliseconds = 80;

    explicit AudioLevelBar(float level = 0, int barCount = 6, QWidget* parent = nullptr);
    ~AudioLevelBar() override;

    float level() const { return m_level; }
    void setLevel(float level);
    int barCount() const { return m_barCount; }

    // How full bar `index` of `barCount` is at `level`, 0 to 1, in single precision: 1 when the
    // bar's upper bound is at or below the level, 0 when its lower bound is at or above it (or the
    // level is not a number), the share of the bar below the level otherwise.
    static float fill(int index, int barCount, float level);
    // The colour of a bar filled `fill`: green at opacity 0.3 + 0.7 × fill when above 0, else the
    // palette's text colour at opacity 0.1.
    static QColor barColor(float fill, const QPalette& palette);

    // The fills drawn now (mid-animation, between the old and the new level's).
    const QList<float>& shownFills() const { return m_shownFills; }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<float> fills(float level) const;

    float m_level = 0;
    int m_barCount = 0;
    QList<float> m_fromFills;
    QList<float> m_shownFills;
    QVariantAnimation* m_animation;
};

} // namespace vantu
