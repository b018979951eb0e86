#pragma once

#include "Models/PersistentIdentifier.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

namespace vantu {

class CardTextView;
class CopyButton;
class DictationRecord;
class ExpandedDetailsView;
class HistoryViewModel;
class ModelContext;

// One dictation of the history list. Collapsed: the time, the polished text cut to three lines and
// a small summary of its length and characters, whose place a copy button takes while the pointer
// is over the card and while its check mark shows. A click on the row expands the card in place
// (the text in full, the summary with a copy button beside it, and the ExpandedDetailsView below)
// and a click on it again collapses it; clicks on the expanded part never toggle it.
//
// All cards of a list share one expanded identifier, held by the screen and reached through
// `Expansion`: expanding one card collapses the other. Collapsing stops playback; expanding does
// not. The card follows its record's field changes (a re-transcription shows at once). GUI thread.
class HistoryCardView : public QWidget {
    Q_OBJECT
public:
    // The screen's single expanded-record identifier (invalid: no card is expanded).
    struct Expansion {
        std::function<PersistentIdentifier()> get;
        std::function<void(const PersistentIdentifier&)> set;
    };

    static constexpr int padding = 12;
    static constexpr int cornerRadius = 10;
    static constexpr int rowSpacing = 12;
    static constexpr int timeColumnWidth = 40;
    static constexpr int trailingSpacing = 6;
    static constexpr int collapsedLines = 3;
    static constexpr int timePixelSize = 12;
    static constexpr int textPixelSize = 13;
    static constexpr int summaryPixelSize = 10;
    // A spring of response 0.25 s and damping 0.85 overshoots by well under 1 % and has settled
    // after about 0.35 s: an ease-out over that time stands in for it.
    static constexpr int expansionMilliseconds = 350;

    HistoryCardView(std::shared_ptr<DictationRecord> record, Expansion expansion, HistoryViewModel& viewModel,
                    ModelContext& context, std::function<void()> onDelete, QWidget* parent = nullptr);
    ~HistoryCardView() override;

    const std::shared_ptr<DictationRecord>& record() const { return m_record; }
    PersistentIdentifier recordID() const { return m_recordID; }
    bool isExpanded() const;
    // The row's click.
    void toggleExpanded();
    // The shared identifier changed: expands or collapses this card to match.
    void expansionChanged();

    bool isHovered() const { return m_isHovered; }
    bool isCopied() const { return m_isCopied; }
    // 1 while expanded; collapsed, 0 while hovered or copied and 1 otherwise.
    double summaryOpacity() const;

    // "%1秒・%2字": the seconds as C's "%.0f" writes them (halves to even), then the characters.
    static QString summaryText(double seconds, qint64 characters);
    // "HH:mm" of the time in the local time zone.
    static QString timeText(const QDateTime& timestamp);

    // The parts, for the screen and tests.
    QWidget* row() const { return m_row; }
    QLabel* timeLabel() const { return m_time; }
    CardTextView* textView() const { return m_text; }
    QLabel* summaryLabel() const { return m_summary; }
    CopyButton* overlayCopyButton() const { return m_overlayCopy; }
    CopyButton* inlineCopyButton() const { return m_inlineCopy; }
    ExpandedDetailsView* details() const { return m_details; }
    // Shows the summary again in the interface language.
    void retranslate();
    // Runs the expansion's animation to its end (tests and screenshots).
    void finishAnimation();

Q_SIGNALS:
    // A change of size the list must lay out (expansion, new text, the waveform's arrival).
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showRecord();
    void applyExpansion(bool animated);
    void updateSummaryOpacity(bool animated);
    void placeOverlay();
    void updateLook();

    std::shared_ptr<DictationRecord> m_record;
    PersistentIdentifier m_recordID;
    Expansion m_expansion;
    HistoryViewModel& m_viewModel;
    bool m_shownExpanded = false;
    bool m_isHovered = false;
    bool m_isCopied = false;
    bool m_rowPressed = false;

    QWidget* m_row = nullptr;
    QLabel* m_time = nullptr;
    CardTextView* m_text = nullptr;
    QWidget* m_trailing = nullptr;
    QLabel* m_summary = nullptr;
    QGraphicsOpacityEffect* m_summaryEffect = nullptr;
    QVariantAnimation* m_summaryFade = nullptr;
    CopyButton* m_inlineCopy = nullptr;
    CopyButton* m_overlayCopy = nullptr;
    ExpandedDetailsView* m_details = nullptr;
    QVariantAnimation* m_heightAnimation = nullptr;
};

} // namespace vantu
