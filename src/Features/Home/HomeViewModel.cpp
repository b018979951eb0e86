#include "Features/Home/HomeViewModel.h"

#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/ThreadAffinity.h"
#include "Foundation/VantuError.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Service/AuthManager.h"

#include <QFuture>
#include <QPointer>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <functional>

// The home model writes no message; the category names the failures of its background work, which
// the task runner reports.
VANTU_LOGGING_CATEGORY(lcHome, "HomeViewModel")

namespace vantu {

namespace {

template <typename T>
QCoro::Task<void> whenFinished(QFuture<T> future, std::function<void(const T&)> then)
{
    // Awaited first, read after: GCC 12 destroys a temporary twice in `T x = co_await future`.
    try {
        co_await future;
    } catch (const CancelledError&) {
        co_return;  // the model is going
    }
    then(future.result());
}

} // namespace

HomeViewModel::HomeViewModel(QObject* parent)
    : QObject(parent)
{
}

HomeViewModel::~HomeViewModel() = default;

double HomeViewModel::totalMinutes() const
{
    return m_totalDurationSeconds / 60.0;
}

double HomeViewModel::timeSavedSeconds() const
{
    const double typing = double(m_totalCharacters) / typingCharactersPerMinute * 60.0;
    return qMax(0.0, typing - m_totalDurationSeconds);
}

double HomeViewModel::averageSpeed() const
{
    if (m_recordCount == 0 || !(m_totalDurationSeconds > 0))
        return 0;
    return double(m_totalCharacters) / (m_totalDurationSeconds / 60.0);
}

int HomeViewModel::activityLevel(const QDate& day) const
{
    const double seconds = m_activityData.value(day, 0.0);
    if (!(seconds > 0))
        return 0;
    if (seconds < 30)
        return 1;
    if (seconds < 120)
        return 2;
    if (seconds < 300)
        return 3;
    return 4;
}

QDate HomeViewModel::firstActivityDay(const QDate& today)
{
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return monday.addDays(-7 * activityWeeks);
}

void HomeViewModel::load(ModelContext& context)
{
    VANTU_ASSERT_GUI_THREAD();
    const quint64 generation = ++m_generation;
    const std::optional<QString> email = AuthManager::shared().userEmail();
    if (!email) {
        setLoading(false);
        apply({});
        return;
    }
    // The worker's context sees saved rows only.
    try {
        context.save();
    } catch (const std::exception&) {
        // Pending changes stay pending; the worker does not count them.
    }
    setLoading(true);
    ModelContainer* container = &context.container();
    const QDate firstDay = firstActivityDay(Clock::shared().now().date());
    QFuture<std::optional<Statistics>> reading = m_jobs.run(
        [container, owner = *email, firstDay](const CancellationToken& cancellation) {
            return readStatistics(container, owner, firstDay, cancellation);
        });
    QPointer<HomeViewModel> self(this);
    std::function<void(const std::optional<Statistics>&)> then = [self, generation](const std::optional<Statistics>& result) {
        if (!self || self->m_generation != generation)
            return;  // gone, or a newer load began meanwhile
        self->setLoading(false);
        // A failed read counts as no records.
        self->apply(result.value_or(Statistics{}));
    };
    runDetached(whenFinished(std::move(reading), std::move(then)), {}, QStringLiteral("HomeViewModel.load"), &lcHome);
}

std::optional<HomeViewModel::Statistics> HomeViewModel::readStatistics(ModelContainer* container, const QString& email,
                                                                       const QDate& firstDay,
                                                                       const CancellationToken& cancellation)
{
    // Both scans on one connection, one after the other (two connections side by side measured
    // slower, not faster).
    try {
        const std::unique_ptr<ModelContext> context = container->makeContext(cancellation);
        AggregateDescriptor totals;
        totals.predicate = DictationRecord::userEmailPredicate(email);
        totals.sums = {QStringLiteral("durationSeconds"), QStringLiteral("characterCount")};
        AggregateDescriptor perDay = totals;
        perDay.predicate = *totals.predicate
            && Predicate::greaterThanOrEqual(QStringLiteral("timestamp"), firstDay.startOfDay());
        perDay.groupByDayOf = QStringLiteral("timestamp");

        Statistics statistics;
        const QList<AggregateRow> overall = context->aggregate<DictationRecord>(totals);
        if (!overall.isEmpty()) {
            statistics.recordCount = overall.first().count;
            statistics.totalDurationSeconds = overall.first().sums.at(0).toDouble();
            statistics.totalCharacters = overall.first().sums.at(1).toLongLong();
        }
        for (const AggregateRow& day : context->aggregate<DictationRecord>(perDay)) {
            statistics.activityData.insert(day.day, day.sums.at(0).toDouble());
            statistics.characterData.insert(day.day, day.sums.at(1).toLongLong());
        }
        return statistics;
    } catch (const std::exception&) {
        cancellation.throwIfCancelled();
        return std::nullopt;
    }
}

void HomeViewModel::apply(const Statistics& statistics)
{
    // Every field takes its new value before the first signal: an observer of any one of them
    // reads the others from the same load (the home screen builds its grid on a new record count,
    // from the new levels).
    const bool countChanged = m_recordCount != statistics.recordCount;
    const bool durationChanged = m_totalDurationSeconds != statistics.totalDurationSeconds;
    const bool charactersChanged = m_totalCharacters != statistics.totalCharacters;
    const bool activityTableChanged = m_activityData != statistics.activityData;
    const bool characterTableChanged = m_characterData != statistics.characterData;
    m_recordCount = statistics.recordCount;
    m_totalDurationSeconds = statistics.totalDurationSeconds;
    m_totalCharacters = statistics.totalCharacters;
    m_activityData = statistics.activityData;
    m_characterData = statistics.characterData;

    if (countChanged)
        Q_EMIT recordCountChanged();
    if (durationChanged)
        Q_EMIT totalDurationSecondsChanged();
    if (activityTableChanged)
        Q_EMIT activityDataChanged();
    if (characterTableChanged)
        Q_EMIT characterDataChanged();
    if (countChanged || durationChanged || charactersChanged)
        Q_EMIT figuresChanged();
}

void HomeViewModel::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

} // namespace vantu
