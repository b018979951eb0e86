#include "Features/Home/HomeViewModel.h"

#include "Features/SignedInStore.h"
#include "Foundation/Clock.h"
#include "Models/FetchDescriptor.h"

#include <QRandomGenerator>
#include <QSignalSpy>

using namespace vantu;

namespace {

const QString owner = QStringLiteral("owner@example.com");
const QString other = QStringLiteral("other@example.com");

// Runs in Europe/Berlin (see CMakeLists.txt): summer time starts on 29 March 2026 (a day of 23 hours)
// and ends on 25 October 2026 (25 hours).
class HomeViewModelTest : public test::SignedInStore {
protected:
    void TearDown() override
    {
        model.reset();
        SignedInStore::TearDown();
    }

    void load()
    {
        model->load(context());
        ASSERT_TRUE(test::waitUntil([this] { return !model->isLoading(); }));
    }

    QDateTime at(int month, int day, int hour, int minute, int second = 0) const
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
    }

    std::unique_ptr<HomeViewModel> model = std::make_unique<HomeViewModel>();
};

TEST_F(HomeViewModelTest, RunsInATimeZoneWithSummerTime)
{
    EXPECT_NE(at(7, 1, 12, 0).offsetFromUtc(), at(12, 1, 12, 0).offsetFromUtc());
}

TEST_F(HomeViewModelTest, FiguresFollowTheTotals)
{
    struct Case {
        const char* name;
        QList<QPair<double, qint64>> records;  // seconds, characters
        double totalMinutes;
        qint64 totalCharacters;
        double timeSavedSeconds;
        double averageSpeed;
    };
    const QList<Case> cases = {
        {"none", {}, 0, 0, 0, 0},
        {"faster than typing", {{20, 100}, {40, 300}}, 1, 400, 540, 400},
        {"slower than typing: nothing saved", {{60, 10}}, 1, 10, 0, 10},
        {"no duration: no speed", {{0, 50}, {0, 30}}, 0, 80, 120, 0},
    };
    signIn(owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context().removeAll<DictationRecord>();
        context().save();
        for (const auto& [seconds, characters] : c.records)
            addRecord(owner, Clock::shared().now(), {}, {}, seconds, characters);
        load();
        EXPECT_EQ(model->recordCount(), c.records.size());
        EXPECT_DOUBLE_EQ(model->totalMinutes(), c.totalMinutes);
        EXPECT_EQ(model->totalCharacters(), c.totalCharacters);
        EXPECT_DOUBLE_EQ(model->timeSavedSeconds(), c.timeSavedSeconds);
        EXPECT_DOUBLE_EQ(model->averageSpeed(), c.averageSpeed);
    }
}

TEST_F(HomeViewModelTest, LevelsRiseAtEachThreshold)
{
    struct Case {
        double seconds;
        int level;
    };
    const QList<Case> cases = {{0, 0}, {0.4, 1}, {1, 1}, {29.9, 1}, {30, 2}, {119.9, 2},
                               {120, 3}, {299.9, 3}, {300, 4}, {5000, 4}};
    signIn(owner);
    QDate day = Clock::shared().now().date();
    for (const Case& c : cases) {
        // Each total on a day of its own, made of two records.
        addRecord(owner, QDateTime(day, QTime(8, 0)), {}, {}, c.seconds / 2, 1);
        addRecord(owner, QDateTime(day, QTime(20, 0)), {}, {}, c.seconds / 2, 1);
        day = day.addDays(-1);
    }
    load();
    day = Clock::shared().now().date();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(model->activityLevel(day), c.level);
        EXPECT_EQ(model->activityLevel(QDateTime(day, QTime(23, 59))), c.level);
        day = day.addDays(-1);
    }
    EXPECT_EQ(model->activityLevel(day), 0);  // no entry
}

TEST_F(HomeViewModelTest, RecordsEitherSideOfMidnightFallOnTheirOwnDays)
{
    signIn(owner);
    // An ordinary night, and the nights after the days summer time starts and ends.
    addRecord(owner, at(3, 29, 0, 0, 30), {}, {}, 16, 16);
    addRecord(owner, at(3, 29, 23, 59, 30), {}, {}, 32, 32);
    addRecord(owner, at(3, 30, 0, 0, 30), {}, {}, 64, 64);
    addRecord(owner, at(9, 14, 23, 59), {}, {}, 10, 100);
    addRecord(owner, at(9, 15, 0, 1), {}, {}, 20, 200);
    addRecord(owner, at(9, 15, 12, 0), {}, {}, 5, 50);
    addRecord(owner, at(10, 24, 23, 59, 30), {}, {}, 1, 1);
    addRecord(owner, at(10, 25, 0, 0, 30), {}, {}, 2, 2);
    addRecord(owner, at(10, 25, 23, 59, 30), {}, {}, 4, 4);
    addRecord(owner, at(10, 26, 0, 0, 30), {}, {}, 8, 8);
    load();

    const DailySeconds seconds{{QDate(2026, 3, 29), 48.0}, {QDate(2026, 3, 30), 64.0}, {QDate(2026, 9, 14), 10.0}, {QDate(2026, 9, 15), 25.0}, {QDate(2026, 10, 24), 1.0},
                               {QDate(2026, 10, 25), 6.0}, {QDate(2026, 10, 26), 8.0}};
    const DailyCharacters characters{{QDate(2026, 3, 29), 48}, {QDate(2026, 3, 30), 64}, {QDate(2026, 9, 14), 100}, {QDate(2026, 9, 15), 250}, {QDate(2026, 10, 24), 1},
                                     {QDate(2026, 10, 25), 6}, {QDate(2026, 10, 26), 8}};
    EXPECT_EQ(model->activityData(), seconds);
    EXPECT_EQ(model->characterData(), characters);
}

TEST_F(HomeViewModelTest, SignedOutOrAnotherAccountCountsNothing)
{
    addRecord(other, Clock::shared().now(), {}, {}, 400, 4000);
    signIn(owner);
    addRecord(owner, Clock::shared().now(), {}, {}, 100, 1000);
    load();
    ASSERT_EQ(model->recordCount(), 1);
    QSignalSpy figures(model.get(), &HomeViewModel::figuresChanged);

    for (const QString& account : {QString(), QStringLiteral("third@example.com")}) {
        SCOPED_TRACE(account.toStdString());
        if (account.isEmpty())
            signOut();
        else
            signIn(account);
        load();
        EXPECT_EQ(model->recordCount(), 0);
        EXPECT_EQ(model->totalMinutes(), 0);
        EXPECT_EQ(model->totalCharacters(), 0);
        EXPECT_EQ(model->timeSavedSeconds(), 0);
        EXPECT_EQ(model->averageSpeed(), 0);
        EXPECT_TRUE(model->activityData().isEmpty());
        EXPECT_TRUE(model->characterData().isEmpty());
        EXPECT_EQ(model->activityLevel(Clock::shared().now()), 0);
    }
    EXPECT_EQ(figures.count(), 1);  // emptied once; the second empty load changed nothing
}

TEST_F(HomeViewModelTest, ALoadReadsOnlyAggregatesAndMatchesARowByRowSum)
{
    signIn(owner);
    QRandomGenerator random(20261104);
    const QDateTime now = Clock::shared().now();
    for (int i = 0; i < 600; ++i) {
        // Over about two years, so that part of the records lies before the grid's first day.
        const QDateTime time = now.addSecs(-qint64(random.bounded(2 * 365 * 24 * 3600)));
        const double seconds = random.bounded(6000) / 10.0;
        const qint64 characters = random.bounded(1000);
        addRecord(random.bounded(4) == 0 ? other : owner, time, QStringLiteral("text"), {}, seconds, characters,
                  random.bounded(3) == 0 ? std::optional<QByteArray>(QByteArray(512, 'x')) : std::nullopt);
    }
    // One not saved yet: the load counts it too.
    auto pending = std::make_shared<DictationRecord>(QString(), QString(), 7.5, 75, std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, owner);
    pending->setTimestamp(now);
    context().insert(pending);
    clearStatements();

    load();

    const QStringList statements = workerStatements();
    ASSERT_EQ(test::SignedInStore::selectsOfRecords(statements), 2);
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        if (!sql.startsWith(QLatin1String("SELECT")))
            continue;
        EXPECT_TRUE(sql.contains(QLatin1String("count(*)")));
        EXPECT_FALSE(sql.contains(QLatin1String("EXTERNALDATA")));
        EXPECT_FALSE(sql.contains(QLatin1String("owner@example.com")));
        EXPECT_TRUE(queryPlan(sql).contains(QLatin1String("COVERING INDEX"))) << queryPlan(sql).toStdString();
    }
    EXPECT_EQ(test::SignedInStore::selectsOfRecords(m_mainStatements), 0);

    // The same, row by row.
    FetchDescriptor mine;
    mine.predicate = DictationRecord::userEmailPredicate(owner);
    const auto records = context().fetch<DictationRecord>(mine);
    const QDate firstDay = HomeViewModel::firstActivityDay(now.date());
    double seconds = 0;
    qint64 characters = 0;
    DailySeconds secondsPerDay;
    DailyCharacters charactersPerDay;
    for (const auto& record : records) {
        seconds += record->durationSeconds();
        characters += record->characterCount();
        const QDate day = record->timestamp().toLocalTime().date();
        if (day >= firstDay) {
            secondsPerDay[day] += record->durationSeconds();
            charactersPerDay[day] += record->characterCount();
        }
    }
    EXPECT_EQ(model->recordCount(), records.size());
    EXPECT_NEAR(model->totalDurationSeconds(), seconds, 1e-6);
    EXPECT_EQ(model->totalCharacters(), characters);
    ASSERT_EQ(model->activityData().keys(), secondsPerDay.keys());
    for (auto it = secondsPerDay.cbegin(); it != secondsPerDay.cend(); ++it)
        EXPECT_NEAR(model->activityData().value(it.key()), it.value(), 1e-6) << it.key().toString().toStdString();
    EXPECT_EQ(model->characterData(), charactersPerDay);
    EXPECT_LT(secondsPerDay.firstKey(), now.date().addDays(-300));  // the grid's range is covered
}

TEST_F(HomeViewModelTest, TheGridStartsOnTheMondayFiftyTwoWeeksBeforeThisWeek)
{
    const QList<QPair<QDate, QDate>> cases = {
        {QDate(2026, 11, 4), QDate(2025, 11, 3)},   // a Wednesday
        {QDate(2026, 11, 2), QDate(2025, 11, 3)},   // a Monday
        {QDate(2026, 11, 8), QDate(2025, 11, 3)},   // a Sunday
    };
    for (const auto& [today, first] : cases)
        EXPECT_EQ(HomeViewModel::firstActivityDay(today), first) << today.toString().toStdString();
}

TEST_F(HomeViewModelTest, ALoadBegunLaterWins)
{
    signIn(owner);
    addRecord(owner, Clock::shared().now(), {}, {}, 60, 100);
    model->load(context());  // off the GUI thread
    signOut();
    model->load(context());  // empty at once
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->recordCount(), 0);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(HomeViewModelTest, EverySignalOfALoadSeesAllOfItsResults)
{
    // What each signal saw: the record count, the characters, and the seconds of today.
    QStringList seen;
    const auto record = [&](const char* signal) {
        seen.append(QStringLiteral("%1 %2 %3 %4")
                        .arg(QLatin1String(signal))
                        .arg(model->recordCount())
                        .arg(model->totalCharacters())
                        .arg(model->activityData().value(Clock::shared().now().date())));
    };
    QObject::connect(model.get(), &HomeViewModel::recordCountChanged, [&] { record("count"); });
    QObject::connect(model.get(), &HomeViewModel::activityDataChanged, [&] { record("activity"); });
    QObject::connect(model.get(), &HomeViewModel::figuresChanged, [&] { record("figures"); });
    signIn(owner);
    addRecord(owner, Clock::shared().now(), {}, {}, 45, 100);
    load();
    EXPECT_EQ(seen, QStringList({"count 1 100 45", "activity 1 100 45", "figures 1 100 45"}));

    seen.clear();
    signOut();
    load();
    EXPECT_EQ(seen, QStringList({"count 0 0 0", "activity 0 0 0", "figures 0 0 0"}));
}

} // namespace
