#pragma once

#include "Foundation/JobSet.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace vantu {

class ModelContainer;
class ModelContext;

using DailySeconds = QMap<QDate, double>;
using DailyCharacters = QMap<QDate, qint64>;

// The numbers of the home screen: the signed-in user's dictations counted and summed by the store
// (no row is read), overall and per local calendar day, and the figures and activity levels made
// from them. Lives on the GUI thread.
//
// load() reads on a context of its own on a worker thread (the main context saved first, so that it
// sees every record) and applies the result on the GUI thread unless a newer load began meanwhile.
// The reads are jobs of the model: destroying it interrupts them and waits for them.
// The per-day tables cover the days the activity grid shows: from the Monday 52 weeks before the
// current week through today (the process's time zone at the time of the load).
//
// Properties notify only when their value changes.
class HomeViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 recordCount READ recordCount NOTIFY recordCountChanged)
    Q_PROPERTY(double totalDurationSeconds READ totalDurationSeconds NOTIFY totalDurationSecondsChanged)
    Q_PROPERTY(vantu::DailySeconds activityData READ activityData NOTIFY activityDataChanged)
    Q_PROPERTY(vantu::DailyCharacters characterData READ characterData NOTIFY characterDataChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(double totalMinutes READ totalMinutes NOTIFY figuresChanged)
    Q_PROPERTY(qint64 totalCharacters READ totalCharacters NOTIFY figuresChanged)
    Q_PROPERTY(double timeSavedSeconds READ timeSavedSeconds NOTIFY figuresChanged)
    Q_PROPERTY(double averageSpeed READ averageSpeed NOTIFY figuresChanged)
public:
    // Typing speed the time saved is measured against, in characters per minute.
    static constexpr double typingCharactersPerMinute = 40;
    // Weeks of the activity grid before the current one.
    static constexpr int activityWeeks = 52;

    explicit HomeViewModel(QObject* parent = nullptr);
    ~HomeViewModel() override;

    // The signed-in user's records: their number and the sums of their durations (seconds) and
    // character counts.
    qint64 recordCount() const { return m_recordCount; }
    double totalDurationSeconds() const { return m_totalDurationSeconds; }
    // Per local calendar day of the grid's range: the sum of the durations (seconds) and of the
    // character counts of the day's records; days without records have no entry.
    const DailySeconds& activityData() const { return m_activityData; }
    const DailyCharacters& characterData() const { return m_characterData; }
    // A load is reading the store.
    bool isLoading() const { return m_isLoading; }

    double totalMinutes() const;
    qint64 totalCharacters() const { return m_totalCharacters; }
    // The time typing the characters would have taken less the time spent dictating; never negative.
    double timeSavedSeconds() const;
    // Characters per minute of dictation; 0 without records or without duration.
    double averageSpeed() const;
    // 0 for a day without dictation, then 1 to 4 as the day's dictation time reaches 30 s, 120 s
    // and 300 s. A day with any time below 30 s, also below 1 s, is level 1.
    int activityLevel(const QDate& day) const;
    int activityLevel(const QDateTime& date) const { return activityLevel(date.date()); }

    // The first day of the grid for `today`: the Monday of the week 52 weeks before today's.
    static QDate firstActivityDay(const QDate& today);

    void load(ModelContext& context);

Q_SIGNALS:
    void recordCountChanged();
    void totalDurationSecondsChanged();
    void activityDataChanged();
    void characterDataChanged();
    void isLoadingChanged();
    void figuresChanged();

private:
    struct Statistics {
        qint64 recordCount = 0;
        double totalDurationSeconds = 0;
        qint64 totalCharacters = 0;
        DailySeconds activityData;
        DailyCharacters characterData;
    };

    // On a worker thread, on a context of its own; none when the store fails. Throws CancelledError
    // when `cancellation` stopped it.
    static std::optional<Statistics> readStatistics(ModelContainer* container, const QString& email,
                                                    const QDate& firstDay, const CancellationToken& cancellation);
    void apply(const Statistics& statistics);
    void setLoading(bool value);

    qint64 m_recordCount = 0;
    double m_totalDurationSeconds = 0;
    qint64 m_totalCharacters = 0;
    DailySeconds m_activityData;
    DailyCharacters m_characterData;
    bool m_isLoading = false;
    // Bumped by every load: a worker's result applies only while the value it started with is current.
    quint64 m_generation = 0;
    // The loads. Last: destroyed first, so that no load outlives the model (its owner destroys it
    // before the store).
    JobSet m_jobs;
};

} // namespace vantu
