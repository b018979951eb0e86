// Quitting while the history screen works off the GUI thread: the application destroys its windows
// (and with them the history model and its views) and then the store. Every job of theirs must have
// ended by then, and soon: a search over the whole history is interrupted, not waited out. Run
// under AddressSanitizer, a job that outlived its owner shows as a use after free of the store.
#include "Audio/OGGOpusEncoder.h"
#include "Audio/SynthesizedAudio.h"
#include "Features/History/AudioWaveformView.h"
#include "Features/History/HistoryViewModel.h"
#include "Features/SignedInStore.h"
#include "Foundation/VantuError.h"
#include "Support/Gate.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace vantu;
using vantu::test::Gate;

namespace {

const QString owner = QStringLiteral("quit@example.com");
constexpr int recordCount = 100'000;
constexpr int batchSize = 2'000;
// The quit may take this long at most, jobs included.
constexpr qint64 quitLimitMs = 1'000;

// Blocks until `token` is cancelled.
void waitForCancel(const CancellationToken& token)
{
    // Shared: the cancelling thread may still be inside open() when wait() returns.
    auto cancelled = std::make_shared<Gate>();
    token.onCancel([cancelled] { cancelled->open(); });
    cancelled->wait();
}

class HistoryQuitDuringWork : public test::SignedInStore {
protected:
    // `count` saved records of the owner, none of them holding the word searched for.
    void fillHistory(int count)
    {
        const QDateTime now = m_clock->now();
        for (int first = 0; first < count; first += batchSize) {
            for (int i = first; i < std::min(first + batchSize, count); ++i) {
                const QString text = QStringLiteral("會議記錄 %1：下週三前完成 design review 與預算確認").arg(i);
                auto record = std::make_shared<DictationRecord>(text, text, 3.0, text.size(), std::nullopt, std::nullopt,
                                                                std::nullopt, std::nullopt, owner);
                record->setTimestamp(now.addSecs(-qint64(i) * 900));
                context().insert(record);
            }
            context().save();
        }
    }
};

} // namespace

TEST_F(HistoryQuitDuringWork, QuittingDuringASearchOfAHundredThousandRecordsInterruptsItAndClosesTheStore)
{
    signIn(owner);
    fillHistory(recordCount);
    ASSERT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), recordCount);

    // The worker's scan announces itself and is held until the quit begins, so that the quit falls
    // inside it, whatever the machine's speed.
    Gate scanning;
    Gate quitting;
    m_container->setContextStatementTrace([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("ZDICTATIONRECORD"))
            && sql.contains(QLatin1String(" LIMIT "))) {
            scanning.open();
            quitting.wait();
        }
    });
    auto model = std::make_unique<HistoryViewModel>();
    model->setSearchText(QStringLiteral("nowhere"));
    model->loadFirstPage(context());
    ASSERT_TRUE(model->isLoading());
    ASSERT_TRUE(test::waitUntil([&] { return scanning.isOpen(); }));

    QElapsedTimer quit;
    quit.start();
    quitting.open();
    model.reset();
    m_container.reset();
    const qint64 elapsedMs = quit.elapsed();
    EXPECT_LT(elapsedMs, quitLimitMs) << "the quit waited " << elapsedMs << " ms for the search";
    // Nothing of the search comes back later.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

TEST_F(HistoryQuitDuringWork, QuittingDuringAClearAllWaitsForTheDeletionToEnd)
{
    signIn(owner);
    fillHistory(200);
    Gate deleting;
    Gate quitting;
    auto model = std::make_unique<HistoryViewModel>();
    model->setDeletionGateForTesting([&] {
        deleting.open();
        quitting.wait();
    });
    model->deleteAll(context());
    ASSERT_TRUE(test::waitUntil([&] { return deleting.isOpen(); }));
    quitting.open();
    model.reset();
    m_container.reset();
    // The deletion was not rolled back by the quit.
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), 0);
}

TEST(WaveformQuitDuringWork, QuittingDuringAWaveformLoadStopsTheDecodingAndDropsItsResult)
{
    // Long enough to be worth decoding off the GUI thread; the gate holds the job until the view goes.
    const QByteArray recording = QByteArray("OggS") + QByteArray(4'000, '\x02');
    Gate loading;
    std::atomic<bool> sawCancel = false;
    auto view = std::make_unique<AudioWaveformView>(recording, std::nullopt, 150);
    view->setLoadGateForTesting([&](const CancellationToken& cancellation) {
        loading.open();
        waitForCancel(cancellation);
        sawCancel = true;
    });
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return loading.isOpen(); }));

    QElapsedTimer quit;
    quit.start();
    view.reset();
    const qint64 elapsedMs = quit.elapsed();
    EXPECT_TRUE(sawCancel);
    EXPECT_LT(elapsedMs, quitLimitMs);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

TEST(WaveformQuitDuringWork, TheDecoderStopsBetweenPacketsOnceCancelled)
{
    CancellationToken cancelled;
    cancelled.cancel();
    // A stream with packets: the check comes before the first one.
    const std::vector<float> tone(48'000, 0.25f);
    const QByteArray speech = OGGOpusEncoder::encode(test::chunked(tone), std::nullopt, 16000).value_or(QByteArray());
    ASSERT_FALSE(speech.isEmpty());
    EXPECT_THROW(AudioWaveformView::amplitudes(speech, 150, cancelled), CancelledError);
    EXPECT_EQ(AudioWaveformView::amplitudes(speech, 150).size(), 150);
}
