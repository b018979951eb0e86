#pragma once

#include "Foundation/JobSet.h"
#include "Models/PersistentIdentifier.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace vantu {

class ActionIconButton;
class ActivitySpinner;
class AudioWaveformView;
class DictationRecord;
class HistoryViewModel;
class ModelContext;

// The lower part of an expanded history card: the waveform of the record's kept recording with
// play, pause, position and seeking, and a row of two buttons, transcribe again and delete. Empty
// and without height while its card is collapsed.
//
// The 150 bar heights are computed once for the card's lifetime, on a worker thread with a context
// of its own on the store (handed the record's identifier, never the record), the first time the
// part comes on screen expanded; the result comes back only while this view exists. Until they are
// there, and for a record that keeps no recording (uploaded audio is no substitute), only the
// delete button shows. GUI thread.
class ExpandedDetailsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int barCount = 150;
    static constexpr int spacing = 10;
    // The card's time column and row spacing: the waveform starts under the record's text.
    static constexpr int waveformLeading = 52;
    static constexpr int actionSpacing = 4;

    ExpandedDetailsView(std::shared_ptr<DictationRecord> record, HistoryViewModel& viewModel, ModelContext& context,
                        std::function<void()> onDelete, QWidget* parent = nullptr);
    ~ExpandedDetailsView() override;

    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    // The view model plays this card's record (playing or paused).
    bool isThisRecordPlaying() const;
    // Starts the one-time load of the bar heights.
    void loadAmplitudes();
    bool loadStarted() const { return m_loadStarted; }
    // The load has ended, with bar heights or without.
    bool loadFinished() const { return m_loadFinished; }
    const std::optional<QList<float>>& amplitudes() const { return m_amplitudes; }

    // What the part shows, for the card and tests: null when absent.
    AudioWaveformView* waveform() const { return m_waveform; }
    ActionIconButton* retranscribeButton() const { return m_retranscribeButton; }
    ActivitySpinner* retranscribeSpinner() const { return m_spinner; }
    ActionIconButton* deleteButton() const { return m_deleteButton; }
    // The seek of the waveform.
    void seek(double fraction);

Q_SIGNALS:
    // The bar heights arrived (the part grows by the waveform).
    void amplitudesLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setAmplitudes(QList<float> amplitudes, QByteArray audio);
    void buildWaveform(QByteArray audio);
    void updatePlayback();
    void updateRetranscribeSlot();

    std::shared_ptr<DictationRecord> m_record;
    PersistentIdentifier m_recordID;
    HistoryViewModel& m_viewModel;
    ModelContext& m_context;
    std::function<void()> m_onDelete;
    std::optional<QList<float>> m_amplitudes;
    bool m_loadStarted = false;
    bool m_loadFinished = false;
    bool m_isExpanded = false;

    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_actions = nullptr;
    AudioWaveformView* m_waveform = nullptr;
    QWidget* m_retranscribeSlot = nullptr;
    ActionIconButton* m_retranscribeButton = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    ActionIconButton* m_deleteButton = nullptr;
    // Last: destroyed first, so the recording's load has ended before anything else of the view goes.
    JobSet m_jobs;
};

} // namespace vantu
