#pragma once

#include <QSize>
#include <QWidget>

#include <array>

namespace vantu {

class Timer;

// The level meter in the middle of the recording capsule: thirteen small white bars. The level only
// sets how tall and how wide a bell-shaped hump grows around the centre bar; two layers of smooth
// one-dimensional noise make the bars inside it move, and at rest the three centre bars breathe
// just above their rest height. Each bar animates from where it stands to its new height (growing in
// 0.04 s, shrinking in 0.1 s, ease-out), timed by Foundation's clock; the widget repaints only
// while a bar moves. The indicator's view model owns the one instance. GUI thread only.
class SoundWaveNSView : public QWidget {
    Q_OBJECT
public:
    static constexpr int barCount = 13;
    static constexpr double barWidth = 2.5;
    static constexpr double barSpacing = 2.0;
    static constexpr double minHeight = 4.0;
    static constexpr double maxHeight = 20.0;
    static constexpr double cornerRadius = 1.25;
    // 13 × 2.5 + 12 × 2.
    static constexpr double rowWidth = barCount * barWidth + (barCount - 1) * barSpacing;
    static constexpr double centerIndex = 6.0;
    static constexpr int growMilliseconds = 40;
    static constexpr int shrinkMilliseconds = 100;

    // Starts with a zero size; the bars are laid out when the meter is given one.
    explicit SoundWaveNSView(QWidget* parent = nullptr);
    ~SoundWaveNSView() override;

    QSize sizeHint() const override;

    using QWidget::update;
    // One tick of the level timer with the stream's peak level (normally 0…1). A meter without
    // width ignores it entirely.
    void update(float level);

    // The height of bar `index` for the smoothed `level` at the current noise time.
    double barHeight(int index, double center, double level) const;
    // Improved gradient noise in one dimension over the reference permutation table: 0 at every
    // integer, within −0.5…0.5. `x` must be finite.
    static double noise(double x);

    double smoothedLevel() const { return m_smoothedLevel; }
    void setSmoothedLevel(double level) { m_smoothedLevel = level; }
    double noiseTime() const { return m_noiseTime; }
    void setNoiseTime(double time) { m_noiseTime = time; }

    // Bar `index` as drawn now (mid-animation when it moves), and the height it is heading for.
    QRectF barRect(int index) const;
    double targetHeight(int index) const;
    // True while a bar is still on its way to its target height.
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Bar {
        double from = minHeight;
        double to = minHeight;
        qint64 startMs = 0;
        int durationMs = 0;
    };

    // Every bar back to its rest height at once, for the current size.
    void layoutBars();
    double presentedHeight(const Bar& bar, qint64 nowMs) const;
    double barX(int index) const;
    void tick();

    std::array<Bar, barCount> m_bars{};
    double m_smoothedLevel = 0.0;
    double m_noiseTime = 0.0;
    QSize m_layoutSize{-1, -1};
    Timer* m_repaintTimer;
};

} // namespace vantu
