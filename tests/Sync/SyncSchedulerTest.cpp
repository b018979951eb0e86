// The wait before a debounced push on the test clock: one pending job, replaced or ended by the
// next call, and a token that ends the push the job started.
#include "Support/TestSupport.h"
#include "Sync/SyncScheduler.h"

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

class SyncSchedulerTest : public ::testing::Test {
protected:
    ScopedTestClock m_clock;
    SyncScheduler m_scheduler;
    QStringList m_ran;
    QList<CancellationToken> m_tokens;

    void schedule(const QString& name, std::chrono::milliseconds wait)
    {
        m_scheduler.schedule(wait, [this, name](const CancellationToken& token) {
            m_ran << name;
            m_tokens << token;
        });
    }
};

TEST_F(SyncSchedulerTest, OnlyTheLastScheduledJobRunsAfterItsFullWait)
{
    schedule(QStringLiteral("first"), 3s);
    m_clock->advance(2s);
    schedule(QStringLiteral("second"), 3s);
    EXPECT_EQ(m_clock->activeTimerCount(), 1);
    m_clock->advance(3s - 1ms);
    EXPECT_TRUE(m_ran.isEmpty());
    m_clock->advance(1ms);
    EXPECT_EQ(m_ran, QStringList{QStringLiteral("second")});
    EXPECT_FALSE(m_tokens.first().isCancelled());
    EXPECT_TRUE(m_scheduler.hasPendingJob()) << "a started push stays the pending job until the next call";
    m_clock->advance(1h);
    EXPECT_EQ(m_ran.size(), 1);
}

TEST_F(SyncSchedulerTest, TheNextCallEndsTheJobInItsWaitOrInItsPush)
{
    // In its wait: it never runs.
    schedule(QStringLiteral("waiting"), 3s);
    m_scheduler.cancel();
    EXPECT_FALSE(m_scheduler.hasPendingJob());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
    m_clock->advance(1h);
    EXPECT_TRUE(m_ran.isEmpty());

    // In its push: the token it was given fires, by a cancel or by the next schedule.
    for (const bool bySchedule : {false, true}) {
        SCOPED_TRACE(bySchedule ? "by the next schedule" : "by cancel");
        m_tokens.clear();
        schedule(QStringLiteral("pushing"), 3s);
        m_clock->advance(3s);
        ASSERT_EQ(m_tokens.size(), 1);
        if (bySchedule)
            schedule(QStringLiteral("next"), 6s);
        else
            m_scheduler.cancel();
        EXPECT_TRUE(m_tokens.first().isCancelled());
    }
}

} // namespace
