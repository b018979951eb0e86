#include "Features/History/HistoryViewModel.h"

#include "Features/SignedInStore.h"
#include "Foundation/Clock.h"
#include "Foundation/TestClock.h"

#include <QMetaObject>
#include <QSignalSpy>

#include <future>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

const QString owner = QStringLiteral("owner@example.com");
const QString other = QStringLiteral("other@example.com");

class HistoryViewModelTest : public test::SignedInStore {
protected:
    void TearDown() override
    {
        model.reset();
        SignedInStore::TearDown();
    }

    // `count` records of `email`, one a minute back from the clock's time, the newest first.
    QList<std::shared_ptr<DictationRecord>> addRecords(int count, const QString& email = owner)
    {
        QList<std::shared_ptr<DictationRecord>> records;
        const QDateTime now = Clock::shared().now();
        for (int i = 0; i < count; ++i)
            records.append(addRecord(email, now.addSecs(-60 * i), QStringLiteral("text %1").arg(i)));
        return records;
    }

    void settleSearch()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !model->isLoading() && !model->isLoadingMore(); }));
    }

    QStringList polishedTexts() const
    {
        QStringList texts;
        for (const auto& record : model->records())
            texts << record->polishedText();
        return texts;
    }

    std::unique_ptr<HistoryViewModel> model = std::make_unique<HistoryViewModel>();
};

TEST_F(HistoryViewModelTest, PagesFollowTheStoreNewestFirstAndEndOnTheShortPage)
{
    struct Case {
        int records;
        QList<int> pageSizes;  // records after the first page and after each loadMore that fetches
    };
    const QList<Case> cases = {
        {0, {0}},
        {49, {49}},
        {50, {50, 50}},
        {120, {50, 100, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        context().removeAll<DictationRecord>();
        context().save();
        model = std::make_unique<HistoryViewModel>();
        signIn(owner);
        const auto stored = addRecords(c.records);
        addRecords(3, other);
        clearStatements();

        model->loadFirstPage(context());
        QList<int> sizes{int(model->records().size())};
        while (model->hasMore()) {
            model->loadMore(context());
            sizes << int(model->records().size());
            ASSERT_LE(sizes.size(), 10);
        }
        EXPECT_EQ(sizes, c.pageSizes);
        EXPECT_EQ(pageFetches(m_mainStatements), c.pageSizes.size());
        EXPECT_EQ(model->records(), stored);  // newest first, each once, nobody else's

        model->loadMore(context());  // at the end: fetches nothing
        EXPECT_EQ(pageFetches(m_mainStatements), c.pageSizes.size());
        EXPECT_FALSE(model->isLoadingMore());
    }
}

TEST_F(HistoryViewModelTest, ANextPageAskedForWhileOneLoadsFetchesNothing)
{
    signIn(owner);
    addRecords(120);
    model->setSearchText(QStringLiteral("text"));
    model->loadFirstPage(context());
    settleSearch();
    ASSERT_EQ(model->records().size(), 50);
    clearStatements();

    QSignalSpy loadingMore(model.get(), &HistoryViewModel::isLoadingMoreChanged);
    model->loadMore(context());
    ASSERT_TRUE(model->isLoadingMore());
    model->loadMore(context());
    settleSearch();

    EXPECT_EQ(pageFetches(workerStatements()), 1);
    EXPECT_EQ(model->records().size(), 100);
    EXPECT_EQ(loadingMore.count(), 2);
}

TEST_F(HistoryViewModelTest, OnlyTheSignedInUsersRecordsAppearWithOrWithoutSearch)
{
    addRecord(owner, Clock::shared().now(), QStringLiteral("shared words mine"));
    addRecord(other, Clock::shared().now(), QStringLiteral("shared words theirs"));
    addRecord(QString(), Clock::shared().now(), QStringLiteral("shared words of nobody"));

    for (const QString& search : {QString(), QStringLiteral("shared")}) {
        SCOPED_TRACE(search.toStdString());
        model->setSearchText(search);

        signOut();
        model->loadFirstPage(context());
        settleSearch();
        EXPECT_TRUE(model->records().isEmpty());
        EXPECT_FALSE(model->hasMore());

        signIn(owner);
        model->loadFirstPage(context());
        settleSearch();
        EXPECT_EQ(polishedTexts(), QStringList{QStringLiteral("shared words mine")});
    }
}

TEST_F(HistoryViewModelTest, KeystrokesWithinTheDelayLoadOnceWithTheWholeText)
{
    signIn(owner);
    const QDateTime now = Clock::shared().now();
    addRecord(owner, now, QStringLiteral("cobalt"));
    addRecord(owner, now.addSecs(-1), QStringLiteral("coffee"));
    addRecord(owner, now.addSecs(-2), QStringLiteral("coffer"));
    addRecord(owner, now.addSecs(-3), QStringLiteral("tea"));
    clearStatements();

    for (const QString& text : {QStringLiteral("c"), QStringLiteral("co"), QStringLiteral("cof")}) {
        model->setSearchText(text);
        model->searchTextChanged(context());
        m_clock->advance(100ms);
    }
    m_clock->advance(HistoryViewModel::searchDelay - 100ms - 1ms);
    EXPECT_EQ(pageFetches(workerStatements()) + pageFetches(m_mainStatements), 0);
    EXPECT_FALSE(model->isLoading());

    m_clock->advance(1ms);
    EXPECT_TRUE(model->isLoading());
    settleSearch();
    EXPECT_EQ(pageFetches(workerStatements()), 1);
    EXPECT_EQ(pageFetches(m_mainStatements), 0);
    EXPECT_EQ(polishedTexts(), (QStringList{QStringLiteral("coffee"), QStringLiteral("coffer")}));
    ASSERT_NE(model->reloadTask(), nullptr);
    EXPECT_FALSE(model->reloadTask()->isActive());
}

TEST_F(HistoryViewModelTest, SearchIgnoresCaseAndAccentsAndTakesWildcardsLiterally)
{
    signIn(owner);
    const QDateTime now = Clock::shared().now();
    // polished, raw
    addRecord(owner, now, QStringLiteral("Morning notes"), QStringLiteral("crème brûlée recipe"));
    addRecord(owner, now.addSecs(-1), QStringLiteral("50% discount"), QStringLiteral("fifty"));
    addRecord(owner, now.addSecs(-2), QStringLiteral("file_name.txt"), QStringLiteral("filename"));
    addRecord(owner, now.addSecs(-3), QStringLiteral("50 discount"), QStringLiteral("fiftyfive"));
    addRecord(owner, now.addSecs(-4), QStringLiteral("nospace"), QStringLiteral("nospaceeither"));

    struct Case {
        QString search;
        QStringList found;
    };
    const QList<Case> cases = {
        {QStringLiteral("CREME BRULÉE"), {QStringLiteral("Morning notes")}},  // only in the raw transcript
        {QStringLiteral("%"), {QStringLiteral("50% discount")}},
        {QStringLiteral("_"), {QStringLiteral("file_name.txt")}},
        {QStringLiteral("50%"), {QStringLiteral("50% discount")}},
        {QStringLiteral(" "), {QStringLiteral("Morning notes"), QStringLiteral("50% discount"), QStringLiteral("50 discount")}},
        {QStringLiteral("fifty"), {QStringLiteral("50% discount"), QStringLiteral("50 discount")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        model->setSearchText(c.search);
        model->loadFirstPage(context());
        settleSearch();
        EXPECT_EQ(polishedTexts(), c.found);
    }
    // The text reaches the store as a bound value, never inside the statement.
    for (const QString& sql : workerStatements())
        EXPECT_FALSE(sql.contains(QLatin1String("LIKE")) || sql.contains(QLatin1Char('%'))) << sql.toStdString();
}

TEST_F(HistoryViewModelTest, DeletingOneRecordRemovesItFromStoreAndListAndKeepsPaging)
{
    signIn(owner);
    const auto stored = addRecords(60);
    model->loadFirstPage(context());
    ASSERT_TRUE(model->hasMore());
    QSignalSpy recordsChanged(model.get(), &HistoryViewModel::recordsChanged);

    const auto fourth = model->records().at(3);
    model->remove(fourth, context());

    EXPECT_EQ(recordsChanged.count(), 1);
    EXPECT_EQ(model->records().size(), 49);
    EXPECT_FALSE(model->records().contains(stored.at(3)));
    EXPECT_TRUE(model->hasMore());
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), 59);
    model->loadMore(context());
    EXPECT_EQ(model->records(), stored.mid(0, 3) + stored.mid(4));
}

TEST_F(HistoryViewModelTest, ClearingDeletesEveryAccountsRecordsAndTheirAudio)
{
    signIn(owner);
    const QByteArray audio(2048, 'a');
    const QDateTime now = Clock::shared().now();
    for (int i = 0; i < 300; ++i)
        addRecord(i % 2 ? owner : other, now.addSecs(-i), QStringLiteral("kept %1").arg(i), {}, 1, 1, audio);
    model->loadFirstPage(context());
    ASSERT_EQ(model->records().size(), 50);

    model->deleteAll(context());
    EXPECT_TRUE(model->records().isEmpty());
    EXPECT_FALSE(model->hasMore());
    ASSERT_TRUE(test::waitUntil([this] { return !model->isDeletingAll(); }));

    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), 0);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD_EXTERNALDATA")), 0);
    EXPECT_EQ(context().fetchCount<DictationRecord>(), 0);
}

TEST_F(HistoryViewModelTest, ClearingRunsOffTheGuiThreadAndAFirstPageWaitsForIt)
{
    signIn(owner);
    addRecords(80);
    addRecords(5, other);
    model->loadFirstPage(context());

    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> atGate{false};
    model->setDeletionGateForTesting([gate, &atGate] {
        atGate = true;
        gate.wait();
    });
    QSignalSpy deleting(model.get(), &HistoryViewModel::isDeletingAllChanged);

    model->deleteAll(context());
    ASSERT_TRUE(test::waitUntil([&] { return atGate.load(); }));
    EXPECT_TRUE(model->isDeletingAll());
    EXPECT_TRUE(model->records().isEmpty());
    bool queuedCallRan = false;
    QMetaObject::invokeMethod(model.get(), [&] { queuedCallRan = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(test::waitUntil([&] { return queuedCallRan; }));

    // Asked for meanwhile (the screen reloads on a saved dictation): it waits for the deletion.
    clearStatements();
    model->loadFirstPage(context());
    EXPECT_EQ(pageFetches(m_mainStatements), 0);

    release.set_value();
    ASSERT_TRUE(test::waitUntil([this] { return !model->isDeletingAll(); }));
    EXPECT_EQ(deleting.count(), 2);
    EXPECT_EQ(pageFetches(m_mainStatements), 1);
    EXPECT_TRUE(model->records().isEmpty());
    EXPECT_FALSE(model->hasMore());
}

TEST_F(HistoryViewModelTest, ANewerFirstPageWinsOverASearchStillRunning)
{
    signIn(owner);
    const QDateTime now = Clock::shared().now();
    addRecord(owner, now, QStringLiteral("alpha"));
    addRecord(owner, now.addSecs(-1), QStringLiteral("beta"));

    model->setSearchText(QStringLiteral("alpha"));
    model->loadFirstPage(context());  // off the GUI thread
    model->setSearchText(QString());
    model->loadFirstPage(context());  // at once
    EXPECT_EQ(polishedTexts(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));

    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(polishedTexts(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_FALSE(model->isLoading());
}

} // namespace
