#include "Foundation/UserDefaults.h"
#include "LogCapture.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/RetentionManager.h"
#include "Models/StoreStartup.h"
#include "Models/VantuSchema.h"
#include "StoreTestBase.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

using namespace vantu;
using namespace vantu::test;

namespace {

class RetentionManagerTest : public StoreTestBase {
protected:
    void addRecord(const QString& text, const QDateTime& timestamp, const std::optional<QString>& owner = std::nullopt,
                   bool withAudio = false)
    {
        auto record = std::make_shared<DictationRecord>(text, text, 1.0, text.size());
        record->setTimestamp(timestamp);
        record->setUserEmail(owner);
        if (withAudio) {
            record->setAudioData(QByteArray(1000, 'a'));
            record->setSttData(QByteArray(500, 's'));
        }
        context().insert(record);
        context().save();
    }

    QStringList remaining()
    {
        auto reader = m_container->makeContext();
        QStringList texts;
        for (const auto& record : reader->fetch<DictationRecord>({std::nullopt, {SortDescriptor::forward(QStringLiteral("timestamp"))}, {}, 0}))
            texts << record->polishedText();
        return texts;
    }

    QStringList logLines() const { return m_log.messages(QStringLiteral("RetentionManager")); }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(12, 0))};
    LogCapture m_log;
};

} // namespace

TEST_F(RetentionManagerTest, RecordsOlderThanTheCutOffGoWhateverTheirOwnerWithTheirAudio)
{
    const QDateTime cutoff = m_clock->now().addDays(-30);
    addRecord(QStringLiteral("at cut-off"), cutoff, QStringLiteral("a@example.com"), true);
    addRecord(QStringLiteral("a second older"), cutoff.addSecs(-1), QStringLiteral("a@example.com"), true);
    addRecord(QStringLiteral("another account"), cutoff.addDays(-3), QStringLiteral("b@example.com"), true);
    addRecord(QStringLiteral("ownerless"), cutoff.addDays(-40));
    addRecord(QStringLiteral("recent"), m_clock->now().addSecs(-5));

    RetentionManager::cleanup(context(), 30);

    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("at cut-off"), QStringLiteral("recent")}));
    EXPECT_EQ(rawCount("SELECT count(*) FROM ZDICTATIONRECORD_EXTERNALDATA"), 2);  // the kept record's two blobs
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Cleaned records older than 30 days")});
}

TEST_F(RetentionManagerTest, TheCutOffIsTheSameLocalClockTimeAcrossADaylightSavingChange)
{
    if (qEnvironmentVariable("TZ") != QStringLiteral("Europe/Berlin"))
        GTEST_SKIP() << "needs TZ=Europe/Berlin (set by the test's CTest environment)";
    // Summer time began on 29 March 2026: seven calendar days before 1 April 09:00 CEST is
    // 25 March 09:00 CET, which is 167 hours earlier, not 168.
    m_clock->setNow(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    addRecord(QStringLiteral("08:59:59"), QDateTime(QDate(2026, 3, 25), QTime(8, 59, 59)));
    addRecord(QStringLiteral("09:00"), QDateTime(QDate(2026, 3, 25), QTime(9, 0)));
    addRecord(QStringLiteral("09:30"), QDateTime(QDate(2026, 3, 25), QTime(9, 30)));

    RetentionManager::cleanup(context(), 7);

    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("09:00"), QStringLiteral("09:30")}));
}

TEST_F(RetentionManagerTest, AnUnsetSettingCleansUpWithNinetyDays)
{
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("settings.json")));
    addRecord(QStringLiteral("91 days"), m_clock->now().addDays(-91));
    addRecord(QStringLiteral("89 days"), m_clock->now().addDays(-89));

    RetentionManager::cleanup(context(), StoreStartup::retentionDays(defaults));

    EXPECT_EQ(remaining(), QStringList{QStringLiteral("89 days")});
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Cleaned records older than 90 days")});
}

TEST_F(RetentionManagerTest, DayCountsBelowOneDoNothingAndHugeOnesDeleteNothing)
{
    addRecord(QStringLiteral("ancient"), QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    for (const qint64 days : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()}) {
        RetentionManager::cleanup(context(), days);
        EXPECT_TRUE(logLines().isEmpty()) << days;
    }
    for (const qint64 days : {qint64(2'000'000), qint64(1'000'000'000'000), std::numeric_limits<qint64>::max()})
        RetentionManager::cleanup(context(), days);
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("ancient")});
}

TEST_F(RetentionManagerTest, ARunWithNothingToDeleteStillSavesAndLogs)
{
    addRecord(QStringLiteral("recent"), m_clock->now());
    auto pending = std::make_shared<DictationRecord>(QStringLiteral("p"), QStringLiteral("pending"), 1, 7);
    context().insert(pending);
    RetentionManager::cleanup(context(), 60);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(remaining(), (QStringList{QStringLiteral("recent"), QStringLiteral("pending")}));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Cleaned records older than 60 days")});
}

TEST_F(RetentionManagerTest, AFailedDeleteIsLoggedAndKeepsTheRecords)
{
    addRecord(QStringLiteral("old"), m_clock->now().addDays(-100));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER injected BEFORE DELETE ON ZDICTATIONRECORD "
                           "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    RetentionManager::cleanup(context(), 30);

    EXPECT_EQ(remaining(), QStringList{QStringLiteral("old")});
    const auto lines = m_log.of(QStringLiteral("RetentionManager"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().type, QtWarningMsg);
    EXPECT_TRUE(lines.first().message.startsWith(QStringLiteral("Retention cleanup failed: ")));
    EXPECT_FALSE(context().hasChanges());
}
