#pragma once

#include "Features/History/StableCursorArea.h"
#include "Foundation/JobSet.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace vantu {

// A kept recording of the history on one pale capsule: a play and pause button, the recording as a
// row of thin bars whose played part is in the accent colour, and a time label. A press or a drag
// on the bars seeks. The view plays nothing itself: the playback state comes in through the
// setters and the user's actions go out through the two callbacks.
//
// The bar heights are the caller's precomputed values, or computed from the recording off the GUI
// thread when the view first comes on screen (Ogg/Opus data starts with "OggS"; anything else is
// read as a WAV file with a 44-byte header).
class AudioWaveformView : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultBarCount = 150;
    // The capsule's inner sizes.
    static constexpr int buttonSize = 32;
    static constexpr int barAreaHeight = 24;
    static constexpr int timeLabelWidth = 40;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 8;
    static constexpr int spacing = 10;

    AudioWaveformView(QByteArray audioData, std::optional<QList<float>> precomputedAmplitudes,
                      int barCount = defaultBarCount, QWidget* parent = nullptr);
    ~AudioWaveformView() override;

    // Bar heights (each 0…1), one per bar, of an Ogg/Opus recording: the mean magnitude of each
    // bar's share of the samples, scaled so that the loudest bar is 1. Audio that does not decode
    // gives 0.3 for every bar, silence 0.1; with fewer samples than bars each bar takes one sample
    // and the bars after the last sample are 0. A bar count below 1 gives no bars. Any thread;
    // throws CancelledError once `cancellation` fires.
    static QList<float> amplitudes(const QByteArray& oggOpusData, int barCount,
                                   const CancellationToken& cancellation = CancellationToken::none());
    // The same for a WAV file with a 44-byte header: 16-bit samples are signed, any other sample
    // size is read by its first byte as unsigned 8-bit (128 is silence). The channel count is not
    // read, so the channels' samples are taken in file order. Data shorter than 45 bytes, fewer
    // than 8 bits per sample or no whole sample give 0.3 for every bar.
    static QList<float> wavAmplitudes(const QByteArray& wavData, int barCount);
    // The length in seconds: an Ogg stream's from the granule position of its last page, a WAV
    // file's from its byte rate; 0 when it cannot be read.
    static double totalDuration(const QByteArray& audioData);

    const QByteArray& audioData() const { return m_audioData; }
    double totalDuration() const { return m_totalDuration; }
    int barCount() const { return m_barCount; }
    const std::optional<QList<float>>& precomputedAmplitudes() const { return m_precomputedAmplitudes; }
    // The heights drawn: empty until loaded.
    const QList<float>& amplitudes() const { return m_amplitudes; }

    double progress() const { return m_progress; }
    double currentTime() const { return m_currentTime; }
    bool isPlaying() const { return m_isPlaying; }
    void setProgress(double progress);
    void setCurrentTime(double seconds);
    void setIsPlaying(bool playing);

    void setOnTogglePlay(std::function<void()> onTogglePlay) { m_onTogglePlay = std::move(onTogglePlay); }
    void setOnSeek(std::function<void(double fraction)> onSeek) { m_onSeek = std::move(onSeek); }

    // Takes the precomputed heights at once, or starts their computation on a worker thread (once;
    // the view calls it when it first comes on screen). The view owns the job: destroying the view
    // stops the decoding and waits for it.
    void loadAmplitudes();
    // Tests: runs on the load's worker thread before it decodes (to hold it at a gate).
    void setLoadGateForTesting(std::function<void(const CancellationToken&)> gate) { m_loadGate = std::move(gate); }

    // What the view shows now, for its owner and its tests.
    QString timeText() const;
    QString playButtonSymbol() const;
    QString playButtonToolTip() const;
    QRect playButtonRect() const;
    QRect barAreaRect() const;
    StableCursorArea::CursorView* barArea() const { return m_barArea; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The heights were stored (precomputed or computed).
    void amplitudesLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setAmplitudes(QList<float> amplitudes);
    void paintBars(QPainter& painter, const QRectF& area) const;

    const QByteArray m_audioData;
    const std::optional<QList<float>> m_precomputedAmplitudes;
    const int m_barCount;
    const double m_totalDuration;
    QList<float> m_amplitudes;
    bool m_loadStarted = false;
    double m_progress = 0;
    double m_currentTime = 0;
    bool m_isPlaying = false;
    bool m_buttonPressed = false;
    std::function<void()> m_onTogglePlay;
    std::function<void(double)> m_onSeek;
    StableCursorArea::CursorView* m_barArea = nullptr;
    std::function<void(const CancellationToken&)> m_loadGate;
    // Last: destroyed first, so the decoding has ended before anything else of the view goes.
    JobSet m_jobs;
};

} // namespace vantu
