#include "Features/History/ExpandedDetailsView.h"

#include "Features/History/ActionIconButton.h"
#include "Features/History/AudioWaveformView.h"
#include "Features/History/HistoryViewModel.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/ThreadAffinity.h"
#include "Foundation/VantuError.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Widgets/ActivitySpinner.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vantu {

namespace {

struct LoadedRecording {
    QByteArray audio;
    QList<float> amplitudes;
};

// The kept recording of the record `id` and its bar heights, as a context of its own on `container`
// reads it: nothing when the record is gone or keeps no recording. Runs on a worker thread; throws
// CancelledError once `cancellation` fires.
std::optional<LoadedRecording> loadRecording(ModelContainer* container, const PersistentIdentifier& id,
                                             const CancellationToken& cancellation)
{
    try {
        const std::unique_ptr<ModelContext> context = container->makeContext(cancellation);
        const std::shared_ptr<DictationRecord> record = context->model<DictationRecord>(id);
        if (!record)
            return std::nullopt;
        const std::optional<QByteArray> audio = record->audioData();
        if (!audio)
            return std::nullopt;
        // Data shorter than the four bytes of the Ogg capture pattern is read as WAV.
        QList<float> amplitudes = audio->startsWith(QByteArrayLiteral("OggS"))
                                      ? AudioWaveformView::amplitudes(*audio, ExpandedDetailsView::barCount, cancellation)
                                      : AudioWaveformView::wavAmplitudes(*audio, ExpandedDetailsView::barCount);
        return LoadedRecording{*audio, std::move(amplitudes)};
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception&) {
        // A store that cannot be read counts as a record without a recording.
        return std::nullopt;
    }
}

} // namespace

ExpandedDetailsView::ExpandedDetailsView(std::shared_ptr<DictationRecord> record, HistoryViewModel& viewModel,
                                         ModelContext& context, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent),
      m_record(std::move(record)),
      m_recordID(m_record->persistentModelID()),
      m_viewModel(viewModel),
      m_context(context),
      m_onDelete(std::move(onDelete))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, spacing, 0, 0);
    m_column->setSpacing(spacing);

    m_actions = new QHBoxLayout();
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(actionSpacing);
    m_actions->addStretch(1);

    m_retranscribeSlot = new QWidget(this);
    m_retranscribeSlot->setFixedSize(ActionIconButton::buttonSize, ActionIconButton::buttonSize);
    auto* slotLayout = new QHBoxLayout(m_retranscribeSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_retranscribeButton = new ActionIconButton(QStringLiteral("arrow.trianglehead.2.clockwise"),
                                                QStringLiteral("重新辨識"), std::nullopt, m_retranscribeSlot);
    m_spinner = new ActivitySpinner(ActivitySpinner::smallSize, m_retranscribeSlot);
    slotLayout->addWidget(m_retranscribeButton, 0, Qt::AlignCenter);
    slotLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_retranscribeSlot->hide();
    m_actions->addWidget(m_retranscribeSlot);

    m_deleteButton = new ActionIconButton(QStringLiteral("trash"), QStringLiteral("刪除"),
                                          QColor::fromRgbF(1.0f, 59 / 255.0f, 48 / 255.0f, 0.8f), this);
    m_actions->addWidget(m_deleteButton);
    m_column->addLayout(m_actions);

    connect(m_retranscribeButton, &QAbstractButton::clicked, this, [this] {
        // The run outlives this view if it must; its outcome is the view model's to show.
        runDetached(m_viewModel.retranscribe(m_record, m_context), {}, QStringLiteral("ExpandedDetailsView.retranscribe"));
    });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
        if (m_onDelete)
            m_onDelete();
    });
    connect(&m_viewModel, &HistoryViewModel::retranscribingRecordIDChanged, this,
            &ExpandedDetailsView::updateRetranscribeSlot);
    connect(&m_viewModel, &HistoryViewModel::playingRecordIDChanged, this, &ExpandedDetailsView::updatePlayback);
    connect(&m_viewModel, &HistoryViewModel::playbackProgressChanged, this, &ExpandedDetailsView::updatePlayback);
    connect(&m_viewModel, &HistoryViewModel::playbackCurrentTimeChanged, this, &ExpandedDetailsView::updatePlayback);
    connect(&m_viewModel, &HistoryViewModel::isPlayingChanged, this, &ExpandedDetailsView::updatePlayback);

    updateRetranscribeSlot();
    setVisible(false);
}

ExpandedDetailsView::~ExpandedDetailsView() = default;

void ExpandedDetailsView::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    setVisible(expanded);
    if (expanded && isVisible())
        loadAmplitudes();
}

bool ExpandedDetailsView::isThisRecordPlaying() const
{
    const PersistentIdentifier playing = m_viewModel.playingRecordID();
    return playing.isValid() && playing == m_recordID;
}

void ExpandedDetailsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_isExpanded)
        loadAmplitudes();
}

void ExpandedDetailsView::loadAmplitudes()
{
    VANTU_ASSERT_GUI_THREAD();
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    ModelContainer* container = &m_context.container();
    const PersistentIdentifier id = m_recordID;
    auto* watcher = new QFutureWatcher<std::optional<LoadedRecording>>(this);
    // The watcher is the view's child and the job the view's own: neither outlives the view.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        std::optional<LoadedRecording> result;
        try {
            result = watcher->result();
        } catch (const CancelledError&) {
            return;  // only the view's end cancels its job
        }
        m_loadFinished = true;
        if (result)
            setAmplitudes(std::move(result->amplitudes), std::move(result->audio));
    });
    watcher->setFuture(m_jobs.run(
        [container, id](const CancellationToken& cancellation) { return loadRecording(container, id, cancellation); }));
}

void ExpandedDetailsView::setAmplitudes(QList<float> amplitudes, QByteArray audio)
{
    m_amplitudes = std::move(amplitudes);
    buildWaveform(std::move(audio));
    updateRetranscribeSlot();
    Q_EMIT amplitudesLoaded();
}

void ExpandedDetailsView::buildWaveform(QByteArray audio)
{
    if (m_waveform)
        return;
    auto* row = new QHBoxLayout();
    row->setContentsMargins(waveformLeading, 0, 0, 0);
    // The bytes the worker read: the GUI thread does not read the recording again for it.
    m_waveform = new AudioWaveformView(std::move(audio), m_amplitudes, barCount, this);
    m_waveform->setOnTogglePlay([this] { m_viewModel.togglePlayback(m_record); });
    m_waveform->setOnSeek([this](double fraction) { seek(fraction); });
    row->addWidget(m_waveform);
    m_column->insertLayout(0, row);
    updatePlayback();
}

void ExpandedDetailsView::seek(double fraction)
{
    if (!isThisRecordPlaying())
        m_viewModel.togglePlayback(m_record);
    m_viewModel.seek(fraction);
}

void ExpandedDetailsView::updatePlayback()
{
    if (!m_waveform)
        return;
    const bool mine = isThisRecordPlaying();
    m_waveform->setProgress(mine ? m_viewModel.playbackProgress() : 0);
    m_waveform->setCurrentTime(mine ? m_viewModel.playbackCurrentTime() : 0);
    m_waveform->setIsPlaying(mine && m_viewModel.isPlaying());
}

void ExpandedDetailsView::updateRetranscribeSlot()
{
    m_retranscribeSlot->setVisible(m_amplitudes.has_value());
    const PersistentIdentifier busy = m_viewModel.retranscribingRecordID();
    const bool spinning = busy.isValid() && busy == m_recordID;
    m_spinner->setVisible(spinning);
    m_retranscribeButton->setVisible(!spinning);
}

} // namespace vantu
