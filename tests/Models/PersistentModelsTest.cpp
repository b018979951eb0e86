#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"
#include "StoreTestBase.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vantu;
using namespace vantu::test;

namespace {

class PersistentModelsTest : public StoreTestBase {
protected:
    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(10, 30))};
};

} // namespace

TEST_F(PersistentModelsTest, TheSchemaListsTheSixTypesInOrderAtVersionOneZeroZero)
{
    const Schema schema = vantuSchema();
    EXPECT_EQ(schema.version(), QStringLiteral("1.0.0"));
    QStringList names;
    for (const EntityDescription* entity : schema.entities())
        names << entity->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("DictationRecord"), QStringLiteral("DictionaryWord"),
                                  QStringLiteral("DictationMode"), QStringLiteral("AppBinding"),
                                  QStringLiteral("URLBinding"), QStringLiteral("DictionaryCategoryMeta")}));
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ZDICTATIONRECORD'")), 1);
}

TEST_F(PersistentModelsTest, InsertingAStoredUniqueValueLeavesOneRowWithTheSecondObjectsFields)
{
    auto first = std::make_shared<DictionaryWord>(QStringLiteral("Vantu"), QStringLiteral("人名"), false);
    context().insert(first);
    context().save();
    m_clock->advance(std::chrono::minutes(5));
    auto second = std::make_shared<DictionaryWord>(QStringLiteral("Vantu"), QStringLiteral("專案"), true);
    context().insert(second);
    context().save();
    auto words = context().fetch<DictionaryWord>();
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first()->category(), QStringLiteral("專案"));
    EXPECT_TRUE(words.first()->isAutoDetected());
    EXPECT_EQ(words.first()->createdAt(), second->createdAt());
    EXPECT_EQ(words.first()->updatedAt(), second->updatedAt());

    context().insert(std::make_shared<DictionaryCategoryMeta>(QStringLiteral("X"), std::nullopt, QStringLiteral("star")));
    context().insert(std::make_shared<DictionaryCategoryMeta>(QStringLiteral("X"), QStringLiteral("人名"), QStringLiteral("tag")));
    context().save();
    auto metas = context().fetch<DictionaryCategoryMeta>();
    ASSERT_EQ(metas.size(), 1);
    EXPECT_EQ(metas.first()->icon(), QStringLiteral("tag"));
    EXPECT_EQ(metas.first()->originalName(), QStringLiteral("人名"));

    auto mode = std::make_shared<DictationMode>(QStringLiteral("Email"), QStringLiteral("formal"));
    context().insert(mode);
    context().save();
    auto again = std::make_shared<DictationMode>(QStringLiteral("Mail"), QStringLiteral("casual"));
    again->setId(mode->id());
    context().insert(again);
    context().save();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONMODE")), 1);
    EXPECT_EQ(mode->name(), QStringLiteral("Mail"));
}

TEST_F(PersistentModelsTest, DeletingAModeRemovesItsBindingsAndDeletingABindingShortensTheList)
{
    auto mode = std::make_shared<DictationMode>(QStringLiteral("Code"), QString());
    context().insert(mode);
    auto app = std::make_shared<AppBinding>(QStringLiteral("org.kde.konsole"), QStringLiteral("Konsole"));
    auto other = std::make_shared<AppBinding>(QStringLiteral("code"), QStringLiteral("Code"));
    auto site = std::make_shared<URLBinding>(QStringLiteral("github.com"));
    app->setMode(mode);
    other->setMode(mode);
    site->setMode(mode);
    context().save();
    ASSERT_EQ(mode->appBindings().size(), 2);
    ASSERT_EQ(mode->urlBindings().size(), 1);
    EXPECT_EQ(app->mode().get(), mode.get());

    context().remove(other);
    context().save();
    EXPECT_EQ(mode->appBindings().size(), 1);
    EXPECT_EQ(context().fetchCount<DictationMode>(), 1);

    context().remove(mode);
    context().save();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZAPPBINDING")), 0);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZURLBINDING")), 0);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONMODE")), 0);
}

TEST_F(PersistentModelsTest, ADeletedRecordLeavesNeitherRowNorAudio)
{
    auto record = std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("polished"), 2.5, 8,
                                                    QByteArray(4096, 'a'), QByteArray(2048, 's'));
    auto silent = std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("p"), 1, 1);
    context().insert(record);
    context().insert(silent);
    context().save();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD_EXTERNALDATA")), 2);
    EXPECT_EQ(silent->audioData(), std::nullopt);
    EXPECT_EQ(silent->sttData(), std::nullopt);

    context().remove(record);
    context().save();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD")), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONRECORD_EXTERNALDATA")), 0);
}

TEST_F(PersistentModelsTest, IsEmptyTrimsSpacesAndTabsButNotLineBreaks)
{
    struct Case {
        const char* label;
        QString name;
        QString instructions;
        int appBindings;
        int urlBindings;
        bool empty;
    };
    const QString spaces = QStringLiteral(" \t\u3000\u00a0 ");
    const QList<Case> cases{
        {"nothing", QString(), QString(), 0, 0, true},
        {"spaces, tabs and ideographic spaces", spaces, spaces, 0, 0, true},
        {"a line feed as name", QStringLiteral("\n"), QString(), 0, 0, false},
        {"a line feed in the instructions", QString(), QStringLiteral("\n"), 0, 0, false},
        {"a name", QStringLiteral(" a "), QString(), 0, 0, false},
        {"one web-site binding", QString(), QString(), 0, 1, false},
        {"one application binding", QString(), QString(), 1, 0, false},
    };
    for (const Case& c : cases) {
        auto mode = std::make_shared<DictationMode>(c.name, c.instructions);
        context().insert(mode);
        for (int i = 0; i < c.appBindings; ++i)
            std::make_shared<AppBinding>(QStringLiteral("app"), QStringLiteral("App"))->setMode(mode);
        for (int i = 0; i < c.urlBindings; ++i)
            std::make_shared<URLBinding>(QStringLiteral("example.com"))->setMode(mode);
        EXPECT_EQ(mode->isEmpty(), c.empty) << c.label;
        context().remove(mode);
    }
}

TEST_F(PersistentModelsTest, UserEmailPredicateSelectsOneOwnerOrTheOwnerless)
{
    for (const auto& owner : QList<std::optional<QString>>{QStringLiteral("a@example.com"), QStringLiteral("b@example.com"),
                                                           std::nullopt, QStringLiteral("a@example.com")})
        context().insert(std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("p"), 1, 1, std::nullopt,
                                                           std::nullopt, std::nullopt, std::nullopt, owner));
    context().save();
    auto count = [this](const std::optional<QString>& email) {
        return context().fetchCount<DictationRecord>({DictationRecord::userEmailPredicate(email), {}, {}, 0});
    };
    EXPECT_EQ(count(QStringLiteral("a@example.com")), 2);
    EXPECT_EQ(count(QStringLiteral("b@example.com")), 1);
    EXPECT_EQ(count(std::nullopt), 1);
    EXPECT_EQ(count(QString()), 0);
}

TEST_F(PersistentModelsTest, InitialisersSetIdentityTimesAndNothingElse)
{
    auto mode = std::make_shared<DictationMode>(QStringLiteral("n"), QStringLiteral("i"));
    EXPECT_FALSE(mode->id().isNull());
    EXPECT_NE(mode->id(), std::make_shared<DictationMode>(QString(), QString())->id());
    EXPECT_EQ(mode->createdAt(), m_clock->now());
    EXPECT_EQ(mode->updatedAt(), m_clock->now());
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(mode->languageCode(), std::nullopt);
    EXPECT_TRUE(mode->appBindings().isEmpty());
    EXPECT_EQ(mode->listIdentity(), QVariant(mode->id()));

    auto meta = std::make_shared<DictionaryCategoryMeta>(QStringLiteral("c"), std::nullopt, QStringLiteral("folder"));
    EXPECT_FALSE(meta->isDeleted());
    EXPECT_EQ(meta->updatedAt(), m_clock->now());
    auto record = std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("p"), 1, 1);
    EXPECT_EQ(record->timestamp(), m_clock->now());

    // No setter touches updatedAt.
    context().insert(mode);
    context().save();
    m_clock->advance(std::chrono::hours(1));
    mode->setName(QStringLiteral("renamed"));
    mode->setSortOrder(4);
    context().save();
    EXPECT_EQ(context().fetch<DictationMode>().first()->updatedAt(), QDateTime(QDate(2026, 2, 10), QTime(10, 30)));
}

TEST_F(PersistentModelsTest, RowsCreatedWithoutValuesReadTheSchemaDefaults)
{
    ASSERT_TRUE(rawExecute(QStringLiteral(
        "INSERT INTO ZDICTATIONMODE (ZID, ZNAME, ZCUSTOMINSTRUCTIONS, ZISDEFAULT, ZSORTORDER, ZCREATEDAT, ZUPDATEDAT) "
        "VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'm', '', 0, 0, 0, 0);"
        "INSERT INTO ZDICTIONARYWORD (ZWORD, ZISAUTODETECTED, ZCREATEDAT) VALUES ('w', 0, 0);"
        "INSERT INTO ZDICTIONARYCATEGORYMETA (ZNAME, ZICON) VALUES ('c', 'folder');"
        "INSERT INTO ZDICTATIONRECORD (ZTIMESTAMP, ZRAWTRANSCRIPT, ZPOLISHEDTEXT, ZDURATIONSECONDS, ZCHARACTERCOUNT) "
        "VALUES (0, 'r', 'p', 1, 1);"
        "INSERT INTO ZAPPBINDING (ZBUNDLEID, ZDISPLAYNAME) VALUES ('b', 'B');"
        "INSERT INTO ZURLBINDING (ZPATTERN) VALUES ('p');")));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);

    const auto mode = context().fetch<DictationMode>().first();
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(mode->languageCode(), std::nullopt);
    EXPECT_EQ(mode->outputLanguage(), std::nullopt);
    EXPECT_EQ(mode->iconName(), std::nullopt);
    EXPECT_TRUE(mode->appBindings().isEmpty());
    EXPECT_TRUE(mode->urlBindings().isEmpty());

    const auto word = context().fetch<DictionaryWord>().first();
    EXPECT_EQ(word->category(), std::nullopt);
    EXPECT_GE(word->updatedAt(), before);  // the current time

    const auto meta = context().fetch<DictionaryCategoryMeta>().first();
    EXPECT_EQ(meta->originalName(), std::nullopt);
    EXPECT_FALSE(meta->isDeleted());
    EXPECT_GE(meta->updatedAt(), before);

    const auto record = context().fetch<DictationRecord>().first();
    EXPECT_EQ(record->audioData(), std::nullopt);
    EXPECT_EQ(record->sttData(), std::nullopt);
    EXPECT_EQ(record->sourceApp(), std::nullopt);
    EXPECT_EQ(record->modeName(), std::nullopt);
    EXPECT_EQ(record->userEmail(), std::nullopt);

    EXPECT_EQ(context().fetch<AppBinding>().first()->mode(), nullptr);
    EXPECT_EQ(context().fetch<URLBinding>().first()->mode(), nullptr);

    // A stored mode row whose isEnabled is NULL reads true.
    ASSERT_TRUE(rawExecute(QStringLiteral("UPDATE ZDICTATIONMODE SET ZISENABLED = NULL")));
    auto fresh = m_container->makeContext();
    EXPECT_TRUE(fresh->fetch<DictationMode>().first()->isEnabled());
}

TEST_F(PersistentModelsTest, TheBuiltInCategoriesAreTheFixedTable)
{
    const auto& categories = DictionaryCategoryStore::defaultCategories();
    ASSERT_EQ(categories.size(), 6);
    EXPECT_EQ(categories.at(0).name, QStringLiteral("人名"));
    EXPECT_EQ(categories.at(1).name, QStringLiteral("品牌 / 產品"));
    EXPECT_EQ(categories.at(2).icon, QStringLiteral("building.2.fill"));
    EXPECT_EQ(categories.at(5).name, QStringLiteral("專案"));
    EXPECT_EQ(categories.at(5).icon, QStringLiteral("folder.fill"));
    EXPECT_EQ(DictionaryCategoryStore::iconFor(QStringLiteral("其他")), QStringLiteral("folder"));
}
