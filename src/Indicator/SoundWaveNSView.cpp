#include "Indicator/SoundWaveNSView.h"

#include "Foundation/Clock.h"
#include "Indicator/IndicatorEasing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

// About one repaint per display frame while a bar moves.
constexpr std::chrono::milliseconds repaintInterval{16};

// The 256 entries of the reference permutation of improved noise, then the same entries again, so
// that an index and its successor never need wrapping.
const std::array<int, 512>& permutation()
{
    static const std::array<int, 512> table = [] {
        static constexpr std::array<int, 256> reference = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,
            142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252,
            219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,
            175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230,
            220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209,
            76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
            3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,
            227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,
            221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178,
            185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,
            145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,
            45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
            215, 61,  156, 180};
        std::array<int, 512> doubled{};
        for (std::size_t index = 0; index < doubled.size(); ++index)
            doubled[index] = reference[index % reference.size()];
        return doubled;
    }();
    return table;
}

qint64 soundWaveNSViewNowMilliseconds()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

} // namespace

SoundWaveNSView::SoundWaveNSView(QWidget* parent)
    : QWidget(parent)
    , m_repaintTimer(Clock::shared().createTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    connect(m_repaintTimer, &Timer::timeout, this, &SoundWaveNSView::tick);
}

SoundWaveNSView::~SoundWaveNSView() = default;

QSize SoundWaveNSView::sizeHint() const
{
    return QSize(static_cast<int>(std::ceil(rowWidth)), static_cast<int>(maxHeight));
}

void SoundWaveNSView::update(float level)
{
    if (width() <= 0)
        return;
    if (size() != m_layoutSize)
        layoutBars();

    const float target = level > 0.08f ? std::min(std::pow(level, 0.4f), 1.0f) : 0.0f;
    const double wideTarget = target;
    const double factor = m_smoothedLevel < wideTarget ? 0.5 : 0.04;
    m_smoothedLevel = wideTarget * factor + m_smoothedLevel * (1.0 - factor);
    m_noiseTime += m_smoothedLevel * 0.12 + 0.06;

    const qint64 now = soundWaveNSViewNowMilliseconds();
    for (int index = 0; index < barCount; ++index) {
        Bar& bar = m_bars[static_cast<std::size_t>(index)];
        const double height = barHeight(index, centerIndex, m_smoothedLevel);
        const int duration = bar.to < height ? growMilliseconds : shrinkMilliseconds;
        bar.from = presentedHeight(bar, now);
        bar.to = height;
        bar.startMs = now;
        bar.durationMs = duration;
    }
    if (!m_repaintTimer->isActive())
        m_repaintTimer->start(repaintInterval);
    QWidget::update();
}

double SoundWaveNSView::barHeight(int index, double center, double level) const
{
    const double i = index;
    const double t = m_noiseTime;
    if (level > 0.01) {
        const double distance = std::abs(i - center) / center;
        if (distance >= 0.7 * level + 0.3)
            return minHeight;
        const double sigma = 0.45 * level + 0.35;
        const double envelope = std::exp(-(distance * distance) / (sigma * 2.0 * sigma));
        const double low = (noise(1.2 * i + t) + 1.0) * 0.5;
        const double high = (noise(3.0 * i + 1.7 * t + 100.0) + 1.0) * 0.5;
        const double movement = (low + high) * 0.95 * 0.5 + 0.05;
        const double range = maxHeight - minHeight;
        const double height = ((range * level + minHeight) - minHeight) * envelope * movement + minHeight;
        return std::clamp(height, minHeight, maxHeight);
    }
    const double amplitude = (index >= 5 && index <= 7) ? 1.5 : 0.0;
    return amplitude * (noise(0.4 * i + 0.5 * t) + 1.0) * 0.5 + minHeight;
}

double SoundWaveNSView::noise(double x)
{
    const std::array<int, 512>& table = permutation();
    const double floor = std::floor(x);
    const auto cell = static_cast<std::size_t>(static_cast<qint64>(floor) & 255);
    const double f = x - floor;
    const double fade = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
    const double g0 = (table[cell] & 1) == 0 ? f : -f;
    const double g1 = (table[cell + 1] & 1) == 0 ? f - 1.0 : -(f - 1.0);
    return (1.0 - fade) * g0 + fade * g1;
}

QRectF SoundWaveNSView::barRect(int index) const
{
    if (index < 0 || index >= barCount)
        return {};
    // A size the bars were not laid out for yet puts them at rest (the layout pass is on its way).
    const double height = size() != m_layoutSize ? minHeight
                                                 : presentedHeight(m_bars[static_cast<std::size_t>(index)], soundWaveNSViewNowMilliseconds());
    return QRectF(barX(index), height * -0.5 + this->height() * 0.5, barWidth, height);
}

double SoundWaveNSView::targetHeight(int index) const
{
    if (index < 0 || index >= barCount)
        return 0.0;
    if (size() != m_layoutSize)
        return minHeight;
    return m_bars[static_cast<std::size_t>(index)].to;
}

bool SoundWaveNSView::isAnimating() const
{
    if (size() != m_layoutSize)
        return false;
    const qint64 now = soundWaveNSViewNowMilliseconds();
    return std::any_of(m_bars.begin(), m_bars.end(),
                       [now](const Bar& bar) {
                           return bar.from != bar.to && bar.durationMs > 0 && now < bar.startMs + bar.durationMs;
                       });
}

void SoundWaveNSView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.9f));
    for (int index = 0; index < barCount; ++index)
        painter.drawRoundedRect(barRect(index), cornerRadius, cornerRadius);
}

void SoundWaveNSView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (size() != m_layoutSize)
        layoutBars();
}

void SoundWaveNSView::layoutBars()
{
    m_layoutSize = size();
    for (Bar& bar : m_bars)
        bar = Bar{};
    m_repaintTimer->stop();
    QWidget::update();
}

double SoundWaveNSView::presentedHeight(const Bar& bar, qint64 nowMs) const
{
    if (bar.durationMs <= 0 || nowMs >= bar.startMs + bar.durationMs)
        return bar.to;
    const double progress = std::max(0.0, static_cast<double>(nowMs - bar.startMs) / bar.durationMs);
    static const QEasingCurve curve = IndicatorEasing::easeOut();
    return bar.from + (bar.to - bar.from) * curve.valueForProgress(progress);
}

double SoundWaveNSView::barX(int index) const
{
    return (width() - rowWidth) * 0.5 + index * (barWidth + barSpacing);
}

void SoundWaveNSView::tick()
{
    QWidget::update();
    if (!isAnimating())
        m_repaintTimer->stop();
}

} // namespace vantu
