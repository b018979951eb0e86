#include "Features/History/AudioWaveformView.h"

#include "Audio/OGGOpusDecoder.h"
#include "Foundation/ThreadAffinity.h"
#include "Foundation/VantuError.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QFutureWatcher>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantu {

namespace {

constexpr float undecodableLevel = 0.3f;
constexpr float silenceLevel = 0.1f;
constexpr int symbolPixelSize = 13;  // a 12-point semibold symbol
constexpr int timePixelSize = 11;
constexpr double oggSampleRate = 48000.0;
constexpr qsizetype wavHeaderSize = 44;
const QByteArray oggCapturePattern("OggS");

QList<float> flat(int barCount, float value)
{
    return QList<float>(std::max(barCount, 0), value);
}

bool isOgg(const QByteArray& data)
{
    return data.startsWith(oggCapturePattern);
}

// Mean of `value(j)` over each bar's range of the n samples; the bars after n × barCount / s stay 0.
template <typename Value>
QList<float> averagedBars(qsizetype n, int barCount, Value value)
{
    const qsizetype perBar = std::max<qsizetype>(n / barCount, 1);
    QList<float> bars(barCount, 0.0f);
    for (int bar = 0; bar < barCount; ++bar) {
        const qsizetype start = qsizetype(bar) * perBar;
        const qsizetype end = std::min(n, start + perBar);
        if (start >= end)
            continue;
        double sum = 0;
        for (qsizetype j = start; j < end; ++j)
            sum += value(j);
        bars[bar] = static_cast<float>(sum / double(end - start));
    }
    return bars;
}

// Scales the bars so that the loudest is 1; all silent: flat silence.
QList<float> normalised(QList<float> bars, int barCount)
{
    const float loudest = bars.isEmpty() ? 0.0f : *std::max_element(bars.cbegin(), bars.cend());
    if (!(loudest > 0.0f))
        return flat(barCount, silenceLevel);
    for (float& bar : bars)
        bar = std::min(bar / loudest, 1.0f);
    return bars;
}

} // namespace

AudioWaveformView::AudioWaveformView(QByteArray audioData, std::optional<QList<float>> precomputedAmplitudes,
                                     int barCount, QWidget* parent)
    : QWidget(parent)
    , m_audioData(std::move(audioData))
    , m_precomputedAmplitudes(std::move(precomputedAmplitudes))
    , m_barCount(barCount)
    , m_totalDuration(totalDuration(m_audioData))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_barArea = StableCursorArea::make(QCursor(Qt::PointingHandCursor), this);
    m_barArea->setOnDrag([this](double fraction) {
        if (m_onSeek)
            m_onSeek(fraction);
    });
}

AudioWaveformView::~AudioWaveformView() = default;

QList<float> AudioWaveformView::amplitudes(const QByteArray& oggOpusData, int barCount,
                                          const CancellationToken& cancellation)
{
    if (barCount < 1)
        return {};
    const std::optional<std::vector<float>> samples = OGGOpusDecoder::decode(oggOpusData, cancellation);
    // A decoding stopped half-way is no verdict on the recording: it never shows as undecodable.
    cancellation.throwIfCancelled();
    if (!samples || samples->empty())
        return flat(barCount, undecodableLevel);
    const std::vector<float>& decoded = *samples;
    const auto n = static_cast<qsizetype>(decoded.size());
    QList<float> bars = averagedBars(n, barCount, [&](qsizetype j) {
        return double(std::fabs(decoded[static_cast<size_t>(j)]));
    });
    return normalised(std::move(bars), barCount);
}

QList<float> AudioWaveformView::wavAmplitudes(const QByteArray& wavData, int barCount)
{
    if (barCount < 1)
        return {};
    if (wavData.size() <= wavHeaderSize)
        return flat(barCount, undecodableLevel);
    const auto* bytes = reinterpret_cast<const uchar*>(wavData.constData());
    const quint16 bitsPerSample = qFromLittleEndian<quint16>(bytes + 34);
    if (bitsPerSample < 8)
        return flat(barCount, undecodableLevel);
    const qsizetype bytesPerSample = bitsPerSample / 8;
    const uchar* samples = bytes + wavHeaderSize;
    const qsizetype n = (wavData.size() - wavHeaderSize) / bytesPerSample;
    if (n < 1)
        return flat(barCount, undecodableLevel);
    QList<float> bars;
    if (bytesPerSample == 2) {
        bars = averagedBars(n, barCount, [&](qsizetype j) {
            // Widened before the magnitude, so that −32768 does not overflow.
            const int sample = qFromLittleEndian<qint16>(samples + j * 2);
            return double(std::abs(sample)) / 32767.0;
        });
    } else {
        bars = averagedBars(n, barCount, [&](qsizetype j) {
            return double(std::abs(int(samples[j * bytesPerSample]) - 128)) * (1.0 / 128.0);
        });
    }
    return normalised(std::move(bars), barCount);
}

double AudioWaveformView::totalDuration(const QByteArray& audioData)
{
    const auto* bytes = reinterpret_cast<const uchar*>(audioData.constData());
    if (isOgg(audioData)) {
        // The last page header: its granule position counts the stream's samples at 48 kHz.
        for (qsizetype at = audioData.size() - 14; at >= 0; --at) {
            if (std::memcmp(bytes + at, oggCapturePattern.constData(), 4) != 0)
                continue;
            const qint64 granule = qFromLittleEndian<qint64>(bytes + at + 6);
            return granule < 1 ? 0.0 : double(granule) / oggSampleRate;
        }
        return 0;
    }
    if (audioData.size() <= wavHeaderSize)
        return 0;
    const quint32 byteRate = qFromLittleEndian<quint32>(bytes + 28);
    if (byteRate == 0)
        return 0;
    return double(audioData.size() - wavHeaderSize) / double(byteRate);
}

void AudioWaveformView::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void AudioWaveformView::setCurrentTime(double seconds)
{
    if (seconds == m_currentTime)
        return;
    m_currentTime = seconds;
    update();
}

void AudioWaveformView::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    if (QToolTip::isVisible() && underMouse())
        QToolTip::hideText();
    update();
}

void AudioWaveformView::loadAmplitudes()
{
    VANTU_ASSERT_GUI_THREAD();
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    if (m_precomputedAmplitudes) {
        setAmplitudes(*m_precomputedAmplitudes);
        return;
    }
    // Decoding a whole recording takes long: a job of the view does it, and only the finished heights
    // come back to the GUI thread. They are always queued (through the watcher), never applied
    // inside this call. Destroying the view stops the decoding and waits for it.
    auto* watcher = new QFutureWatcher<QList<float>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        try {
            setAmplitudes(watcher->result());
        } catch (const CancelledError&) {
            // Only the view's end cancels its job.
        }
    });
    watcher->setFuture(m_jobs.run([data = m_audioData, barCount = m_barCount,
                                   gate = m_loadGate](const CancellationToken& cancellation) {
        if (gate)
            gate(cancellation);
        return isOgg(data) ? amplitudes(data, barCount, cancellation) : wavAmplitudes(data, barCount);
    }));
}

void AudioWaveformView::setAmplitudes(QList<float> amplitudes)
{
    m_amplitudes = std::move(amplitudes);
    update();
    Q_EMIT amplitudesLoaded();
}

QString AudioWaveformView::timeText() const
{
    const double seconds = m_isPlaying || m_currentTime > 0 ? m_currentTime : m_totalDuration;
    char text[64];
    std::snprintf(text, sizeof text, "%.1fs", seconds);
    return QString::fromLatin1(text);
}

QString AudioWaveformView::playButtonSymbol() const
{
    return m_isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString AudioWaveformView::playButtonToolTip() const
{
    return m_isPlaying ? localized("暫停") : localized("播放");
}

QRect AudioWaveformView::playButtonRect() const
{
    return QRect(horizontalPadding, (height() - buttonSize) / 2, buttonSize, buttonSize);
}

QRect AudioWaveformView::barAreaRect() const
{
    const int left = horizontalPadding + buttonSize + spacing;
    const int right = width() - horizontalPadding - timeLabelWidth - spacing;
    return QRect(left, (height() - barAreaHeight) / 2, std::max(right - left, 0), barAreaHeight);
}

QSize AudioWaveformView::sizeHint() const
{
    // Room for the default 150 bars at 1 px with their 1 px gaps.
    return QSize(2 * horizontalPadding + buttonSize + 2 * spacing + timeLabelWidth + 2 * defaultBarCount - 1,
                 2 * verticalPadding + buttonSize);
}

QSize AudioWaveformView::minimumSizeHint() const
{
    return QSize(2 * horizontalPadding + buttonSize + 2 * spacing + timeLabelWidth + 1,
                 2 * verticalPadding + buttonSize);
}

void AudioWaveformView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_barArea->setGeometry(barAreaRect());
}

void AudioWaveformView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadAmplitudes();
}

void AudioWaveformView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());

    // The capsule.
    const QRectF bounds = QRectF(rect());
    const qreal radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(primary, 0.04));
    painter.drawRoundedRect(bounds, radius, radius);

    // The play or pause symbol, centred in its square.
    const QRectF button = playButtonRect();
    const QRectF symbol(button.center() - QPointF(symbolPixelSize / 2.0, symbolPixelSize / 2.0),
                        QSizeF(symbolPixelSize, symbolPixelSize));
    SymbolProvider::paint(painter, symbol, playButtonSymbol(), primary);

    paintBars(painter, barAreaRect());

    // The time label, trailing in its frame.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(timePixelSize);
    painter.setFont(mono);
    painter.setPen(Theme::secondary(palette()));
    const QRect label(width() - horizontalPadding - timeLabelWidth, 0, timeLabelWidth, height());
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, timeText());
}

void AudioWaveformView::paintBars(QPainter& painter, const QRectF& area) const
{
    const auto n = static_cast<int>(m_amplitudes.size());
    if (n == 0)
        return;
    // The bars and their 1 px gaps fill the width; when they cannot, each keeps 1 px and the row
    // runs over.
    const double barWidth = std::max((area.width() - (n - 1)) / std::max(n, 1), 1.0);
    const double lastPosition = std::max(n, 2) - 1;
    const QColor played = Color::brandAccent();
    const QColor unplayed = Theme::withOpacity(Theme::primary(palette()), 0.2);
    painter.save();
    painter.setClipRect(area);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const double value = std::clamp(double(m_amplitudes[i]), 0.0, 1.0);
        const double barHeight = (area.height() - 2) * value + 2;
        const QRectF bar(area.left() + i * (barWidth + 1), area.top() + (area.height() - barHeight) / 2, barWidth,
                         barHeight);
        painter.setBrush(i / lastPosition <= m_progress ? played : unplayed);
        painter.drawRoundedRect(bar, 1, 1);
    }
    painter.restore();
}

void AudioWaveformView::mousePressEvent(QMouseEvent* event)
{
    m_buttonPressed = event->button() == Qt::LeftButton && playButtonRect().contains(event->position().toPoint());
    if (!m_buttonPressed)
        QWidget::mousePressEvent(event);
}

void AudioWaveformView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_buttonPressed && event->button() == Qt::LeftButton
        && playButtonRect().contains(event->position().toPoint());
    m_buttonPressed = false;
    if (click && m_onTogglePlay)
        m_onTogglePlay();
}

void AudioWaveformView::mouseMoveEvent(QMouseEvent* event)
{
    // Only the button square shows the pointing hand; the bars have their own area.
    if (playButtonRect().contains(event->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void AudioWaveformView::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

bool AudioWaveformView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (playButtonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), playButtonToolTip(), this, playButtonRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace vantu
