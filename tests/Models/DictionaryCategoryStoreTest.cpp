// The category rules over DictionaryCategoryMeta rows, on a store file: symbols, display names, the
// built-in list, and the writers, whose results are read back by a context of their own.
#include "CategoryRows.h"
#include "StoreTestBase.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Support/TestSupport.h"

#include <functional>

using namespace vantu;
using namespace vantu::test;

namespace {

namespace Store = DictionaryCategoryStore;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

using Row = CategoryRow;

Row live(const char* name, const char* icon, std::optional<const char*> originalName = std::nullopt)
{
    return {u(name), originalName ? std::optional<QString>(u(*originalName)) : std::nullopt, u(icon), false};
}

Row tombstone(const char* name, const char* icon, std::optional<const char*> originalName = std::nullopt)
{
    Row row = live(name, icon, originalName);
    row.isDeleted = true;
    return row;
}

const QStringList sixBuiltIns = {u("人名"), u("品牌 / 產品"), u("客戶 / 廠商"), u("技術 / 專業"), u("地點"), u("專案")};

QStringList replacingFirst(QStringList names, const QString& first)
{
    names[0] = first;
    return names;
}

class DictionaryCategoryStoreTest : public StoreTestBase {
protected:
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("speechLanguage")); }

    void insertRows(const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            auto meta = std::make_shared<DictionaryCategoryMeta>(row.name, row.originalName, row.icon);
            meta->setIsDeleted(row.isDeleted);
            context().insert(meta);
        }
        context().save();
    }

    QList<Row> storedRows() { return storedCategoryRows(*m_container); }

    std::optional<QDateTime> storedUpdatedAt(const QString& name)
    {
        auto reader = m_container->makeContext();
        for (const auto& meta : reader->fetch<DictionaryCategoryMeta>()) {
            if (meta->name() == name)
                return meta->updatedAt();
        }
        return std::nullopt;
    }

    ScopedTestClock m_clock;
};

TEST_F(DictionaryCategoryStoreTest, IconOfACategoryComesFromItsLiveRowTheTableOrTheFallback)
{
    struct Case {
        const char* label;
        QList<Row> rows;
        std::optional<QString> category;
        QString icon;
    };
    const QList<Case> cases = {
        {"no category", {live("Foo", "star")}, std::nullopt, u("tray")},
        {"built-in without a row", {}, u("人名"), u("person.fill")},
        {"unknown name", {}, u("Foo"), u("folder")},
        {"the row's own symbol", {live("Foo", "star")}, u("Foo"), u("star")},
        {"a built-in's row with another symbol", {live("人名", "star")}, u("人名"), u("star")},
        {"built-in whose only row is a tombstone", {tombstone("人名", "star")}, u("人名"), u("person.fill")},
        {"user name whose only row is a tombstone", {tombstone("Foo", "star")}, u("Foo"), u("folder")},
        {"the empty name is a name", {}, u(""), u("folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        context().removeAll<DictionaryCategoryMeta>();
        context().save();
        insertRows(c.rows);
        EXPECT_EQ(Store::icon(c.category, context()), c.icon);
    }
}

TEST_F(DictionaryCategoryStoreTest, DisplayNameTranslatesOnlyTheBuiltInNames)
{
    struct Case {
        std::optional<const char*> speechLanguage;
        QString category;
        QString shown;
    };
    const QList<Case> cases = {
        {std::nullopt, u("專案"), u("專案")},
        {"en", u("專案"), u("Projects")},
        {"en", u("品牌 / 產品"), u("Brands / Products")},
        {"ja", u("地點"), u("場所")},
        {"ko", u("지명"), u("지명")},
        {"en", u("專案 "), u("專案 ")},
        {"en", u("People"), u("People")},
        {"en", u(""), u("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        if (c.speechLanguage)
            UserDefaults::standard().setString(QStringLiteral("speechLanguage"), u(*c.speechLanguage));
        else
            UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        EXPECT_EQ(Store::displayName(c.category), c.shown);
    }
}

TEST_F(DictionaryCategoryStoreTest, DefaultCategoryNamesFollowRenamesAndHideDeletedBuiltIns)
{
    QStringList withoutPeople = sixBuiltIns;
    withoutPeople.removeFirst();
    struct Case {
        const char* label;
        QList<Row> rows;
        QStringList names;
    };
    const QList<Case> cases = {
        {"no rows", {}, sixBuiltIns},
        {"the migration's rows", {live("人名", "person.fill"), live("地點", "star")}, sixBuiltIns},
        {"renamed", {live("People", "person.fill", "人名")}, replacingFirst(sixBuiltIns, u("People"))},
        {"renamed, then the new name deleted", {tombstone("People", "person.fill", "人名")}, withoutPeople},
        {"tombstone carrying its own name", {tombstone("人名", "person.fill", "人名")}, withoutPeople},
        {"tombstone of a migration row", {tombstone("人名", "person.fill")}, withoutPeople},
        {"a rename outweighs a tombstone of the built-in name",
         {tombstone("人名", "person.fill"), live("People", "person.fill", "人名")},
         replacingFirst(sixBuiltIns, u("People"))},
        {"the last row carrying the built-in name wins",
         {live("People", "person.fill", "人名"), live("Names", "person.fill", "人名")},
         replacingFirst(sixBuiltIns, u("Names"))},
        {"user categories are not listed here", {live("Foo", "folder"), tombstone("Bar", "folder")}, sixBuiltIns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        context().removeAll<DictionaryCategoryMeta>();
        context().save();
        insertRows(c.rows);
        EXPECT_EQ(Store::defaultCategoryNames(context()), c.names);
    }
}

TEST_F(DictionaryCategoryStoreTest, RowQueriesReadTombstonesRenamesAndOwnCategories)
{
    insertRows({live("People", "person.fill", "人名"), live("Foo", "star"), tombstone("Bar", "folder"),
                live("地點", "map.fill"), tombstone("Gone", "folder", "專案"), live("Zed", "folder")});

    EXPECT_EQ(Store::deletedCategoryNames(context()), (QSet<QString>{u("Bar"), u("Gone")}));
    EXPECT_EQ(Store::ownCategoryNames(context()), (QStringList{u("Foo"), u("Zed")}));

    struct Case {
        QString name;
        bool isDefault;
        bool hasRow;
    };
    const QList<Case> cases = {
        {u("地點"), true, true}, {u("專案"), true, false}, {u("People"), true, true}, {u("Gone"), true, true},
        {u("Foo"), false, true}, {u("Bar"), false, true}, {u("Nowhere"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Store::isDefaultCategory(c.name, context()), c.isDefault);
        EXPECT_EQ(Store::hasRow(c.name, context()), c.hasRow);
    }
}

TEST_F(DictionaryCategoryStoreTest, WritersChangeOneRowAndStampIt)
{
    struct Case {
        const char* label;
        QList<Row> rows;
        std::function<void(ModelContext&)> write;
        QList<Row> after;
        QString stamped;  // the row whose updatedAt is the time of the write; empty for none
    };
    const QList<Case> cases = {
        {"setIcon without a row inserts one", {live("Foo", "folder")},
         [](ModelContext& c) { Store::setIcon(u("star"), u("Bar"), c); },
         {live("Foo", "folder"), live("Bar", "star")}, u("Bar")},
        {"setIcon keeps a tombstone a tombstone", {tombstone("人名", "person.fill", "人名")},
         [](ModelContext& c) { Store::setIcon(u("star"), u("人名"), c); },
         {tombstone("人名", "star", "人名")}, u("人名")},
        {"resetIcon of a renamed built-in", {live("People", "star", "人名")},
         [](ModelContext& c) { Store::resetIcon(u("People"), c); }, {live("People", "person.fill", "人名")},
         u("People")},
        {"resetIcon of a built-in's own row", {live("地點", "star")},
         [](ModelContext& c) { Store::resetIcon(u("地點"), c); }, {live("地點", "map.fill")}, u("地點")},
        {"resetIcon of a user category", {live("Foo", "star")},
         [](ModelContext& c) { Store::resetIcon(u("Foo"), c); }, {live("Foo", "folder")}, u("Foo")},
        {"resetIcon without a row inserts nothing", {}, [](ModelContext& c) { Store::resetIcon(u("人名"), c); },
         {}, {}},
        {"markCategoryDeleted without a row", {},
         [](ModelContext& c) {
             Store::markCategoryDeleted(u("人名"), c);
             Store::markCategoryDeleted(u("Foo"), c);
         },
         {tombstone("人名", "person.fill", "人名"), tombstone("Foo", "folder", "Foo")}, u("Foo")},
        {"markCategoryDeleted of a row keeps its other fields", {live("People", "star", "人名")},
         [](ModelContext& c) { Store::markCategoryDeleted(u("People"), c); },
         {tombstone("People", "star", "人名")}, u("People")},
        {"recordDefaultRename without rows", {},
         [](ModelContext& c) { Store::recordDefaultRename(u("客戶 / 廠商"), u("Clients"), c); },
         {live("Clients", "building.2.fill", "客戶 / 廠商")}, u("Clients")},
        {"recordDefaultRename renames the row of the old name", {live("客戶 / 廠商", "star")},
         [](ModelContext& c) { Store::recordDefaultRename(u("客戶 / 廠商"), u("Clients"), c); },
         {live("Clients", "star")}, u("Clients")},
        {"recordDefaultRename onto an existing row updates that row", {tombstone("Clients", "folder")},
         [](ModelContext& c) { Store::recordDefaultRename(u("客戶 / 廠商"), u("Clients"), c); },
         {live("Clients", "building.2.fill", "客戶 / 廠商")}, u("Clients")},
        {"recordDefaultRename onto an existing row retires the old one",
         {live("客戶 / 廠商", "star"), live("Clients", "folder")},
         [](ModelContext& c) { Store::recordDefaultRename(u("客戶 / 廠商"), u("Clients"), c); },
         {tombstone("客戶 / 廠商", "star"), live("Clients", "building.2.fill", "客戶 / 廠商")}, u("Clients")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        context().removeAll<DictionaryCategoryMeta>();
        context().save();
        insertRows(c.rows);
        m_clock->advance(std::chrono::minutes(1));
        c.write(context());
        context().save();
        EXPECT_EQ(storedRows(), c.after);
        if (!c.stamped.isEmpty()) {
            EXPECT_EQ(storedUpdatedAt(c.stamped), m_clock->now());
        }
    }
}

TEST_F(DictionaryCategoryStoreTest, SetIconSavesByItself)
{
    Store::setIcon(u("star"), u("Foo"), context());

    EXPECT_FALSE(context().hasChanges());
    m_container.reset();
    m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
    EXPECT_EQ(storedRows(), QList<Row>{live("Foo", "star")});
}

// A rename onto a name another row holds merges the two rows. Renaming the row instead would give
// two rows one unique name: the save fails, and so does every later query of the context, which
// writes its pending changes first.
TEST_F(DictionaryCategoryStoreTest, RenamingOntoATakenNameMergesAndKeepsTheContextWorking)
{
    struct Case {
        const char* label;
        QList<Row> rows;
        QList<Row> after;
    };
    const QList<Case> cases = {
        {"free name: the row is renamed with all it carries", {tombstone("Foo", "star", "人名")},
         {tombstone("Bar", "star", "人名")}},
        {"two user categories", {live("Foo", "star"), live("Bar", "folder")},
         {tombstone("Foo", "star"), live("Bar", "folder")}},
        {"a renamed built-in onto a tombstone", {live("Foo", "star", "人名"), tombstone("Bar", "folder")},
         {tombstone("Foo", "star"), live("Bar", "star", "人名")}},
        {"no row of the old name revives the taken one", {tombstone("Bar", "folder")}, {live("Bar", "folder")}},
        {"a tombstone of the old name is left alone", {tombstone("Foo", "star", "人名"), live("Bar", "folder")},
         {tombstone("Foo", "star", "人名"), live("Bar", "folder")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        context().removeAll<DictionaryCategoryMeta>();
        context().save();
        insertRows(c.rows);

        Store::renameCategory(u("Foo"), u("Bar"), context());
        EXPECT_NO_THROW(Store::icon(u("Bar"), context()));
        context().insert(std::make_shared<DictationRecord>(u("raw"), u("polished"), 1.0, 8));
        ASSERT_NO_THROW(context().save());

        EXPECT_EQ(storedRows(), c.after);
        EXPECT_EQ(context().fetchCount<DictationRecord>(), 1);
        context().removeAll<DictationRecord>();
        context().save();
    }
}

} // namespace
