#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/VantuSchema.h"
#include "StoreTestBase.h"

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QString owner = QStringLiteral("o'brien%_@example.com");

class AggregateFetchTest : public StoreTestBase {
protected:
    std::shared_ptr<DictationRecord> add(const QDateTime& time, double seconds, qint64 characters,
                                         const QString& email = owner, bool save = true)
    {
        auto record = std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("polished"), seconds,
                                                        characters, QByteArray(64, 'a'), std::nullopt, std::nullopt,
                                                        std::nullopt, email);
        record->setTimestamp(time);
        context().insert(record);
        if (save)
            context().save();
        return record;
    }

    static AggregateDescriptor sums(const std::optional<QString>& groupByDayOf = std::nullopt)
    {
        AggregateDescriptor descriptor;
        descriptor.predicate = DictationRecord::userEmailPredicate(owner);
        descriptor.sums = {QStringLiteral("durationSeconds"), QStringLiteral("characterCount")};
        descriptor.groupByDayOf = groupByDayOf;
        return descriptor;
    }

    // Count, seconds and characters of each row.
    static QList<std::tuple<QDate, qint64, double, qint64>> flat(const QList<AggregateRow>& rows)
    {
        QList<std::tuple<QDate, qint64, double, qint64>> result;
        for (const AggregateRow& row : rows)
            result.append({row.day, row.count, row.sums.at(0).toDouble(), row.sums.at(1).toLongLong()});
        return result;
    }

    const QDate day = QDate(2026, 3, 10);
};

TEST_F(AggregateFetchTest, OverNoRowsGivesOneRowOfZerosTypedAsTheFields)
{
    const QList<AggregateRow> rows = context().aggregate<DictationRecord>(sums());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first().day.isValid());
    EXPECT_EQ(rows.first().count, 0);
    EXPECT_EQ(rows.first().sums.at(0).typeId(), QMetaType::Double);
    EXPECT_EQ(rows.first().sums.at(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rows.first().sums.at(0).toDouble(), 0.0);
    EXPECT_EQ(rows.first().sums.at(1).toLongLong(), 0);
    EXPECT_TRUE(context().aggregate<DictationRecord>(sums(QStringLiteral("timestamp"))).isEmpty());
}

TEST_F(AggregateFetchTest, SeesPendingChangesAsFetchesDoAndBindsEveryValue)
{
    QStringList statements;
    context().setStatementTrace([&statements](const QString& sql) { statements << sql; });
    add(QDateTime(day, QTime(9, 0)), 10, 100);
    const auto changed = add(QDateTime(day, QTime(10, 0)), 20, 200);
    const auto removed = add(QDateTime(day.addDays(1), QTime(10, 0)), 40, 400);
    add(QDateTime(day, QTime(11, 0)), 1000, 1000, QStringLiteral("someone@example.com"));

    add(QDateTime(day.addDays(2), QTime(8, 0)), 0.5, 5, owner, false);  // inserted, not saved
    changed->setDurationSeconds(25);                                     // changed, not saved
    context().remove(removed);                                           // deleted, not saved

    using Row = std::tuple<QDate, qint64, double, qint64>;
    EXPECT_EQ(flat(context().aggregate<DictationRecord>(sums())), (QList<Row>{{QDate(), 3, 35.5, 305}}));
    EXPECT_EQ(flat(context().aggregate<DictationRecord>(sums(QStringLiteral("timestamp")))),
              (QList<Row>{{day, 2, 35, 300}, {day.addDays(2), 1, 0.5, 5}}));

    context().rollback();
    EXPECT_EQ(flat(context().aggregate<DictationRecord>(sums())), (QList<Row>{{QDate(), 3, 70, 700}}));
    for (const QString& sql : std::as_const(statements))
        EXPECT_FALSE(sql.contains(QLatin1String("brien"))) << sql.toStdString();
}

TEST_F(AggregateFetchTest, RefusesFieldsItCannotSumOrGroupBy)
{
    struct Case {
        QStringList sums;
        std::optional<QString> groupBy;
    };
    const QList<Case> cases = {
        {{QStringLiteral("polishedText")}, std::nullopt},
        {{QStringLiteral("audioData")}, std::nullopt},
        {{QStringLiteral("noSuchField")}, std::nullopt},
        {{}, QStringLiteral("durationSeconds")},
        {{}, QStringLiteral("noSuchField")},
    };
    for (const Case& c : cases) {
        AggregateDescriptor descriptor;
        descriptor.sums = c.sums;
        descriptor.groupByDayOf = c.groupBy;
        EXPECT_THROW(context().aggregate<DictationRecord>(descriptor), PersistenceError)
            << c.sums.join(QLatin1Char(',')).toStdString() << c.groupBy.value_or(QString()).toStdString();
    }
}

TEST_F(AggregateFetchTest, AStoreWithoutTheOwnerIndexGetsItWhenOpened)
{
    const QString index = QStringLiteral("ZDICTATIONRECORD_ZUSEREMAIL_ZTIMESTAMP_ZDURATIONSECONDS_ZCHARACTERCOUNT_INDEX");
    const QString probe = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index);
    add(QDateTime(day, QTime(9, 0)), 10, 100);
    ASSERT_EQ(rawCount(probe), 1);
    m_container.reset();
    ASSERT_TRUE(rawExecute(QStringLiteral("DROP INDEX \"%1\"").arg(index)));
    ASSERT_EQ(rawCount(probe), 0);

    m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
    EXPECT_EQ(rawCount(probe), 1);
    EXPECT_EQ(context().fetchCount<DictationRecord>(), 1);
}

} // namespace
