// The merge of pulled changes beyond the last-writer rule: local changes that outlive older or
// unpushed deletions and go out again, pulled times from a clock far ahead, and a whole pull merged
// on a context of its own with one look-up per kind, in one transaction, or not at all.
#include "SyncStoreTestBase.h"

#include "Foundation/VantuError.h"
#include "Models/PersistenceError.h"
#include "Sync/PulledChangesMerger.h"

#include <QMutex>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QDateTime localTime = utc(2025, 3, 1, 8, 15, 30, 123);
const QString olderText = QStringLiteral("2025-03-01T08:15:30.122Z");
const QString newerText = QStringLiteral("2025-03-01T08:15:30.124Z");
const QString farFuture = QStringLiteral("9999-12-31T23:59:59.999Z");
const QString modeId = QStringLiteral("0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F");

class PulledChangesMergerTest : public SyncStoreTestBase {
protected:
    SyncModePull pulledMode(const QString& updatedAt, bool isDeleted)
    {
        SyncModePull mode;
        mode.clientId = modeId;
        mode.name = QStringLiteral("Pulled");
        mode.customInstructions = QStringLiteral("pulled");
        mode.isDeleted = isDeleted;
        mode.updatedAt = updatedAt;
        return mode;
    }
};

enum class Kind { word, category, mode };

const char* nameOf(Kind kind)
{
    return kind == Kind::word ? "word" : kind == Kind::category ? "category" : "mode";
}

TEST_F(PulledChangesMergerTest, ALocalChangeOutlivesAnOlderOrUnpushedDeletionAndGoesOutAgain)
{
    struct Case {
        const char* name;
        bool dirty;
        QString deletionTime;
        bool kept;
    };
    const Case cases[] = {
        // The user added it a moment ago; the service still holds a deletion from years back.
        {"a change not yet pushed outlives a deletion from 2020", true, QStringLiteral("2020-01-01T00:00:00.000Z"), true},
        // Marked, so kept whatever the clocks say: the push decides on the service.
        {"a change not yet pushed outlives a newer deletion", true, newerText, true},
        {"a pushed row newer than the deletion stays", false, olderText, true},
        {"a pushed row older than the deletion goes", false, newerText, false},
    };
    for (const Kind kind : {Kind::word, Kind::category, Kind::mode}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + ": " + c.name);
            ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD; DELETE FROM ZDICTIONARYCATEGORYMETA; "
                                                  "DELETE FROM ZDICTATIONMODE; DELETE FROM ZAPPBINDING;")));
            context().rollback();
            m_manager.resetSyncState();
            const QString key = kind == Kind::mode ? modeId : QStringLiteral("Key");
            switch (kind) {
            case Kind::word:
                addWord(key, QStringLiteral("Names"), localTime);
                break;
            case Kind::category:
                addCategory(key, std::nullopt, QStringLiteral("star"), false, localTime);
                break;
            case Kind::mode:
                bindApp(addMode(key, QStringLiteral("Local"), localTime), QStringLiteral("code"), QStringLiteral("Code"));
                break;
            }
            context().save();
            if (c.dirty) {
                kind == Kind::word       ? m_manager.markWordDirty(key)
                : kind == Kind::category ? m_manager.markCategoryDirty(key)
                                         : m_manager.markModeDirty(QUuid::fromString(key));
            }

            switch (kind) {
            case Kind::word:
                m_manager.applyPulledWords({{key, std::nullopt, true, c.deletionTime}}, context());
                break;
            case Kind::category:
                m_manager.applyPulledCategories({{key, std::nullopt, QStringLiteral("tag"), true, c.deletionTime}},
                                                context());
                break;
            case Kind::mode:
                m_manager.applyPulledModes({pulledMode(c.deletionTime, true)}, context());
                break;
            }
            context().save();

            // Kept: the row as it was, and marked, so the next push sends it (the other machines get
            // it back). Gone: a word or mode leaves the store, a category becomes a tombstone.
            const SyncPushRequest next = m_manager.buildDirtyPushRequest(
                context(), m_manager.dirtyWords(), m_manager.deletedWords(), m_manager.dirtyModeIds(),
                m_manager.deletedModeIds(), m_manager.dirtyCategories(), m_manager.deletedCategories(), false);
            const QJsonObject wired = wire(next);
            switch (kind) {
            case Kind::word: {
                const auto words = context().fetch<DictionaryWord>();
                ASSERT_EQ(words.size(), c.kept ? 1 : 0);
                EXPECT_EQ(m_manager.dirtyWords().contains(key), c.kept);
                if (c.kept) {
                    EXPECT_EQ(words.first()->category(), QStringLiteral("Names"));
                    EXPECT_EQ(wired.value(QStringLiteral("dictionary")).toObject().value(QStringLiteral("upsert")).toArray().size(), 1) << jsonText(wired);
                }
                break;
            }
            case Kind::category: {
                const auto categories = context().fetch<DictionaryCategoryMeta>();
                ASSERT_EQ(categories.size(), 1);
                EXPECT_EQ(categories.first()->isDeleted(), !c.kept);
                EXPECT_EQ(categories.first()->icon(), QStringLiteral("star"));
                EXPECT_EQ(m_manager.dirtyCategories().contains(key), c.kept);
                if (c.kept) {
                    EXPECT_EQ(wired.value(QStringLiteral("dictionary")).toObject().value(QStringLiteral("categories")).toArray().size(), 1)
                        << jsonText(wired);
                }
                break;
            }
            case Kind::mode: {
                const auto modes = context().fetch<DictationMode>();
                ASSERT_EQ(modes.size(), c.kept ? 1 : 0);
                EXPECT_EQ(m_manager.dirtyModeIds().contains(QUuid::fromString(key)), c.kept);
                if (c.kept) {
                    EXPECT_EQ(modes.first()->name(), QStringLiteral("Local"));
                    EXPECT_EQ(modes.first()->appBindings().size(), 1);
                    EXPECT_EQ(wired.value(QStringLiteral("modes")).toObject().value(QStringLiteral("upsert")).toArray().size(), 1) << jsonText(wired);
                }
                break;
            }
            }
        }
    }
}

TEST_F(PulledChangesMergerTest, APulledTimeFarAheadCountsAsNowAndNeverBeatsAChangeNotYetPushed)
{
    const QDateTime now = m_clock->now();
    const QString withinADay = SyncManager::isoFormatter().string(now.addSecs(23 * 60 * 60));
    struct Case {
        const char* name;
        bool localRow;
        bool dirty;
        QString pulledTime;
        const char* expectedCategory;
        QDateTime expectedTime;
    };
    const Case cases[] = {
        {"an unpushed edit keeps its category", true, true, farFuture, "Local", localTime},
        {"over a pushed row it wins, stored as now", true, false, farFuture, "Pulled", now},
        {"a new word is stored as now", false, false, farFuture, "Pulled", now},
        {"a time less than a day ahead is taken as it is", true, true, withinADay, "Pulled", now.addSecs(23 * 60 * 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD; DELETE FROM ZDICTIONARYCATEGORYMETA;")));
        context().rollback();
        m_manager.resetSyncState();
        if (c.localRow) {
            addWord(QStringLiteral("Key"), QStringLiteral("Local"), localTime);
            addCategory(QStringLiteral("Cat"), std::nullopt, QStringLiteral("Local"), false, localTime);
            context().save();
        }
        if (c.dirty) {
            m_manager.markWordDirty(QStringLiteral("Key"));
            m_manager.markCategoryDirty(QStringLiteral("Cat"));
        }
        m_manager.applyPulledWords({{QStringLiteral("Key"), QStringLiteral("Pulled"), false, c.pulledTime}}, context());
        m_manager.applyPulledCategories(
            {{QStringLiteral("Cat"), std::nullopt, QStringLiteral("Pulled"), false, c.pulledTime}}, context());
        context().save();

        const auto words = context().fetch<DictionaryWord>();
        ASSERT_EQ(words.size(), 1);
        EXPECT_EQ(words.first()->category(), QLatin1String(c.expectedCategory));
        EXPECT_EQ(words.first()->updatedAt(), c.expectedTime);
        const auto categories = context().fetch<DictionaryCategoryMeta>();
        ASSERT_EQ(categories.size(), 1);
        EXPECT_EQ(categories.first()->icon(), QLatin1String(c.expectedCategory));
        EXPECT_EQ(categories.first()->updatedAt(), c.expectedTime);
    }
    // Once stored as now, a later edit here wins against the same entry pulled again.
    EXPECT_TRUE(PulledChangesMerger::isBeyondLocalClock(farFuture, now));
    EXPECT_FALSE(PulledChangesMerger::isBeyondLocalClock(withinADay, now));
    EXPECT_FALSE(PulledChangesMerger::isBeyondLocalClock(QStringLiteral("later"), now));
}

// MARK: - A whole pull on a context of its own

SyncPullResponse largePull(int newWords, int existingWords)
{
    SyncPullResponse response;
    for (int i = 0; i < newWords; ++i)
        response.dictionary.append({QStringLiteral("new %1").arg(i), QStringLiteral("Tech"), false, newerText});
    for (int i = 0; i < existingWords; ++i) {
        // Every third existing word is deleted on the service, the others moved.
        response.dictionary.append({QStringLiteral("old %1").arg(i), QStringLiteral("Moved"), i % 3 == 0, newerText});
    }
    for (int i = 0; i < 40; ++i)
        response.dictionaryCategories.append({QStringLiteral("cat %1").arg(i), std::nullopt, QStringLiteral("tag"), false, newerText});
    return response;
}

TEST_F(PulledChangesMergerTest, ALargePullIsLookedUpOncePerKindAndSavedInOneTransaction)
{
    constexpr int existing = 600;
    for (int i = 0; i < existing; ++i)
        addWord(QStringLiteral("old %1").arg(i), std::nullopt, localTime);
    context().save();

    QMutex mutex;
    QStringList statements;
    m_container->setContextStatementTrace([&](const QString& sql) {
        QMutexLocker locker(&mutex);
        statements << sql;
    });
    const PulledChangesMerger::Kept kept = PulledChangesMerger::mergeInOwnContext(
        *m_container, largePull(3000, existing), {}, m_clock->now(), CancellationToken::none());
    m_container->setContextStatementTrace({});
    EXPECT_TRUE(kept.isEmpty());

    const auto count = [&](const std::function<bool(const QString&)>& matches) {
        return std::count_if(statements.cbegin(), statements.cend(), matches);
    };
    const auto selectsFrom = [&](const char* table) {
        return count([table](const QString& sql) {
            return sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String(table));
        });
    };
    EXPECT_EQ(selectsFrom("ZDICTIONARYWORD"), 1);
    EXPECT_EQ(selectsFrom("ZDICTIONARYCATEGORYMETA"), 1);
    EXPECT_EQ(count([](const QString& sql) { return sql.startsWith(QLatin1String("BEGIN")); }), 1);
    EXPECT_EQ(count([](const QString& sql) { return sql == QLatin1String("COMMIT"); }), 1);

    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD")), 3000 + existing - existing / 3);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZCATEGORY = 'Moved'")),
              existing - existing / 3);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYCATEGORYMETA")), 40);
}

TEST_F(PulledChangesMergerTest, ACancelledOrRefusedMergeLeavesTheStoreAsItWasAndUnlocked)
{
    addWord(QStringLiteral("old 0"), std::nullopt, localTime);
    context().save();
    struct Case {
        const char* name;
        bool cancel;
        const char* trigger; // refuses inserts of words
    };
    const Case cases[] = {
        {"cancelled before it starts", true, nullptr},
        {"refused by the store at the save", false,
         "CREATE TRIGGER refuse BEFORE INSERT ON ZDICTIONARYWORD BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger) {
            ASSERT_TRUE(rawExecute(QString::fromLatin1(c.trigger)));
        }
        CancellationToken cancellation;
        if (c.cancel)
            cancellation.cancel();
        try {
            PulledChangesMerger::mergeInOwnContext(*m_container, largePull(1200, 1), {}, m_clock->now(), cancellation);
            ADD_FAILURE() << "the merge did not fail";
        } catch (const CancelledError&) {
            EXPECT_TRUE(c.cancel);
        } catch (const PersistenceError&) {
            EXPECT_FALSE(c.cancel);
        }
        EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD")), 1);
        EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYCATEGORYMETA")), 0);
        // The write lock is gone with the merge: another writer gets on at once.
        EXPECT_TRUE(rawExecute(QStringLiteral("UPDATE ZDICTIONARYWORD SET ZCATEGORY = 'x';")));
    }
}

} // namespace
