#pragma once

#include "Dictation/RecordingState.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

namespace vantu {

class CapsuleButton;
class MicrophoneLabel;
class ModeLabel;
class RecordingIndicatorViewModel;
class ShimmerEffect;
class SoundWaveView;

// The content of the floating indicator window (720 × 110, everything bottom-aligned and centred):
// one dark capsule for the dictation state held by the view model — cancel, meter and confirm while
// recording; "處理中" with the confirm button invisible and a sweeping band while processing; close,
// title and sign-in for a prompt; a warning glyph and the message on red for an error; nothing when
// idle — and, while recording, the microphone and mode chips stacked above it, 6 px apart. The
// capsule, its shadow and its texts are painted here; buttons, meter and chips are child widgets.
// The view only reads the model and calls its three actions. Names, titles and messages are drawn
// as plain text. GUI thread only.
class RecordingIndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 720;
    static constexpr int contentHeight = 110;
    static constexpr int stackSpacing = 6;
    static constexpr int meterWidth = 67;
    static constexpr int meterHeight = 20;

    explicit RecordingIndicatorView(RecordingIndicatorViewModel* viewModel, QWidget* parent = nullptr);
    ~RecordingIndicatorView() override;

    QSize sizeHint() const override;

    // Looks the interface texts up again in the current speech language.
    void retranslate();

    // How far the middle of the recording and processing row is unfolded: 0 folded (no room, the
    // meter transparent), 1 at full width (the meter's 67 px, or the processing text's width) and
    // opaque; the width grows and the meter or text fades in with it. Left to itself the view
    // follows the model's waveRevealed at once (a progress set meanwhile gives way to it). A host
    // that animates the unfolding turns that off and sets the progress itself.
    double revealProgress() const { return m_revealProgress; }
    void setRevealProgress(double progress);
    void setRevealFollowsModel(bool follows);

    // What is drawn now, for checking the layout.
    bool hasCapsule() const { return !m_capsule.isEmpty(); }
    QRect capsuleRect() const { return m_capsule; }
    // The middle of the row: meter, processing text, title or the error's message.
    QRect middleRect() const { return m_middle; }
    // The text in the middle ("處理中", the title, the message as drawn); empty for the meter.
    QString middleText() const { return m_middleText; }
    CapsuleButton* cancelButton() const { return m_cancel; }
    CapsuleButton* confirmButton() const { return m_confirm; }
    CapsuleButton* closeButton() const { return m_close; }
    CapsuleButton* signInButton() const { return m_signIn; }
    MicrophoneLabel* microphoneLabel() const { return m_microphoneLabel; }
    ModeLabel* modeLabel() const { return m_modeLabel; }
    SoundWaveView* meterSlot() const { return m_meterSlot; }
    ShimmerEffect* shimmer() const { return m_shimmer.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Look {
        QColor fill;
        QColor border;
        double borderWidth;
    };

    void refresh();
    void layoutChips(int capsuleTop, bool recording);
    void layoutButtonRow(const QRect& capsule, int middleWidth, CapsuleButton* leading, CapsuleButton* trailing);
    QFont textFont(int pixelSize, QFont::Weight weight) const;
    const QImage& shadowFor(const QSize& capsule);
    static Look lookFor(RecordingState::Kind kind);

    // The meter fades with the unfolding: an opacity effect while it is part-way.
    void setMeterOpacity(double opacity);

    QPointer<RecordingIndicatorViewModel> m_viewModel;
    bool m_alwaysListening = false;
    bool m_revealFollowsModel = true;
    double m_revealProgress = 0.0;
    QString m_processingText;

    CapsuleButton* m_cancel;
    CapsuleButton* m_confirm;
    CapsuleButton* m_close;
    CapsuleButton* m_signIn;
    SoundWaveView* m_meterSlot;
    MicrophoneLabel* m_microphoneLabel;
    ModeLabel* m_modeLabel;
    std::unique_ptr<ShimmerEffect> m_shimmer;

    RecordingState::Kind m_kind = RecordingState::Kind::idle;
    QRect m_capsule;
    QRect m_middle;
    QRect m_errorGlyph;
    QString m_middleText;
    double m_middleOpacity = 1.0;
    QImage m_shadow;
    QSize m_shadowSize;
};

} // namespace vantu
