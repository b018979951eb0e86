// The mode operations on a store file: what each leaves in the file (read after reopening it), what
// it leaves pending in the context, which modes it stamps, and what the signed-out sync manager
// records for the next push.
#include "Features/Modes/ModesStoreTestBase.h"

#include "Foundation/UserDefaults.h"
#include "Models/FullDiskVfs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace vantu;
using namespace vantu::test;

namespace {

QStringList bundleIDsOf(const DictationMode& mode)
{
    QStringList ids;
    for (const auto& binding : mode.appBindings())
        ids << binding->bundleID();
    return ids;
}

QStringList patternsOf(const DictationMode& mode)
{
    QStringList patterns;
    for (const auto& binding : mode.urlBindings())
        patterns << binding->pattern();
    return patterns;
}

class ModesViewModelTest : public ModesStoreTestBase {
protected:
    void SetUp() override
    {
        ModesStoreTestBase::SetUp();
        // Whether the context had unsaved changes at each change of the marks.
        QObject::connect(&m_sync, &SyncManager::dirtyModeIdsChanged, &m_sync,
                         [this] { m_pendingAtMark.append(context().hasChanges()); });
        QObject::connect(&m_sync, &SyncManager::deletedModeIdsChanged, &m_sync,
                         [this] { m_pendingAtMark.append(context().hasChanges()); });
    }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("speechLanguage")); }

    // Two saved modes stamped `created`; the clock then moves on to `later`, and the marks of the
    // set-up are forgotten.
    void addTwoModes()
    {
        m_a = addMode(u("A"), 0, false, {u("com.example.editor")}, {u("docs.example.com")});
        m_b = addMode(u("B"), 1);
        m_clock->advance(std::chrono::minutes(5));
        ASSERT_EQ(m_clock->now(), later);
        clearMarks();
        m_pendingAtMark.clear();
    }

    static inline const QDateTime later = created.addSecs(300);
    std::shared_ptr<DictationMode> m_a;
    std::shared_ptr<DictationMode> m_b;
    QList<bool> m_pendingAtMark;
};

// What each operation stamps, saves and marks. Stamping follows the mode's wire record: a binding
// added or removed changes the record, so the mode's time moves on.
TEST_F(ModesViewModelTest, EachOperationStampsSavesAndMarksItsMode)
{
    enum class Marked { dirty, deleted };
    struct Case {
        const char* name;
        std::function<void()> operation;
        bool stampsA;
        bool saves;
        Marked marked;
    };
    const Case cases[] = {
        {"addAppBinding",
         [this] { m_model.addAppBinding(u("org.gnome.TextEditor"), u("Text Editor"), m_a, context()); },
         true, true, Marked::dirty},
        {"addURLPattern", [this] { m_model.addURLPattern(u("mail.example.com"), m_a, context()); },
         true, true, Marked::dirty},
        {"touch",
         [this] {
             m_a->setName(u("A renamed"));
             m_model.touch(m_a);
         },
         true, false, Marked::dirty},
        {"toggleEnabled",
         [this] {
             m_model.toggleEnabled(m_a);
             EXPECT_FALSE(m_a->isEnabled());
         },
         true, false, Marked::dirty},
        {"removeAppBinding", [this] { m_model.removeAppBinding(m_a->appBindings().first(), context()); }, true, true,
         Marked::dirty},
        {"removeURLBinding", [this] { m_model.removeURLBinding(m_a->urlBindings().first(), context()); }, true, true,
         Marked::dirty},
        {"deleteMode", [this] { m_model.deleteMode(m_a, context()); }, false, true, Marked::deleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        addTwoModes();
        m_pendingAtMark.clear();
        const QUuid a = m_a->id();
        const QUuid b = m_b->id();

        c.operation();

        EXPECT_EQ(context().hasChanges(), !c.saves);
        if (c.marked == Marked::dirty) {
            EXPECT_EQ(dirtyMarks(), QSet<QUuid>{a});
            EXPECT_TRUE(deletedMarks().isEmpty());
        } else {
            EXPECT_TRUE(dirtyMarks().isEmpty());
            EXPECT_EQ(deletedMarks(), QSet<QUuid>{a});
        }
        if (c.saves) {
            // Marked after the save: the push that the mark schedules reads what was saved.
            EXPECT_FALSE(m_pendingAtMark.isEmpty());
            EXPECT_FALSE(m_pendingAtMark.contains(true));
        }
        if (c.stampsA) {
            EXPECT_EQ(m_a->updatedAt(), later);
        }
        EXPECT_EQ(m_b->updatedAt(), created);

        // The file holds the stamp only when the operation saves.
        const auto saved = savedModes();
        if (c.marked == Marked::deleted) {
            ASSERT_EQ(saved.size(), 1);
            EXPECT_EQ(saved.at(0)->id(), b);
        } else {
            ASSERT_EQ(saved.size(), 2);
            EXPECT_EQ(saved.at(0)->updatedAt(), c.saves && c.stampsA ? later : created);
            EXPECT_EQ(saved.at(1)->updatedAt(), created);
        }
        m_a.reset();
        m_b.reset();
    }
}

TEST_F(ModesViewModelTest, CreatedModesAreSavedMarkedAndPlacedLast)
{
    addTwoModes();
    m_pendingAtMark.clear();

    const QUuid custom = m_model.createCustomMode(QString(), context());
    const QUuid fromTemplate = m_model.createMode(ModePreset::bulletNotes, context());

    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(m_pendingAtMark.contains(true));
    EXPECT_EQ(dirtyMarks(), (QSet<QUuid>{custom, fromTemplate}));
    EXPECT_NE(custom, fromTemplate);

    const auto saved = savedModes();
    ASSERT_EQ(saved.size(), 4);
    const DictationMode& empty = *saved.at(2);
    EXPECT_EQ(empty.id(), custom);
    EXPECT_EQ(empty.sortOrder(), 2);
    EXPECT_EQ(empty.name(), QString());
    EXPECT_EQ(empty.customInstructions(), QString());
    EXPECT_EQ(empty.iconName(), std::nullopt);
    EXPECT_EQ(empty.languageCode(), std::nullopt);
    EXPECT_EQ(empty.outputLanguage(), std::nullopt);
    EXPECT_FALSE(empty.isDefault());
    EXPECT_TRUE(empty.isEnabled());
    EXPECT_EQ(empty.createdAt(), later);
    EXPECT_EQ(empty.updatedAt(), later);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(saved.at(3)->id(), fromTemplate);
    EXPECT_EQ(saved.at(3)->sortOrder(), 3);
}

TEST_F(ModesViewModelTest, ModeFromEachTemplateCarriesItsValuesAndBindingsInOrder)
{
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), u("en-US"));
    QList<QPair<ModePreset, QUuid>> made;
    for (const ModePreset& preset : ModePreset::allCases())
        made.append({preset, m_model.createMode(preset, context())});
    // Applying a template twice makes a second, separate mode.
    const QUuid again = m_model.createMode(ModePreset::casualChat, context());

    // The names were looked up when the modes were made; they stay as stored.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), u("zh-TW"));
    reopen();
    const QStringList englishNames = {u("Formal Email"), u("Casual Chat"), u("Bullet Notes"), u("Code Review"),
                                      u("Translate to English")};
    for (qsizetype i = 0; i < made.size(); ++i) {
        const auto& [preset, id] = made.at(i);
        SCOPED_TRACE(preset.rawValue().toStdString());
        const auto mode = modeWithId(id);
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->name(), englishNames.at(i));
        EXPECT_EQ(preset.displayName(), preset.displayNameKey());
        EXPECT_EQ(mode->customInstructions().toUtf8(), preset.prompt().toUtf8());
        EXPECT_EQ(mode->iconName(), preset.iconName());
        EXPECT_EQ(mode->outputLanguage(), preset.outputLanguage());
        EXPECT_EQ(mode->languageCode(), std::nullopt);
        EXPECT_FALSE(mode->isDefault());
        EXPECT_TRUE(mode->isEnabled());
        EXPECT_EQ(mode->sortOrder(), i);
        QStringList expectedIDs;
        for (const auto& app : preset.defaultApps())
            expectedIDs << app.bundleID;
        EXPECT_EQ(bundleIDsOf(*mode), expectedIDs);
        EXPECT_EQ(patternsOf(*mode), preset.defaultURLPatterns());
    }
    const auto chat = modeWithId(made.at(1).second);
    ASSERT_EQ(chat->appBindings().size(), 4);
    EXPECT_EQ(chat->appBindings().at(2)->displayName(), u("Telegram"));
    EXPECT_EQ(chat->appBindings().at(3)->bundleID(), u("org.telegram.desktop"));
    const auto english = modeWithId(made.at(4).second);
    EXPECT_EQ(english->outputLanguage(), u("en-US"));
    EXPECT_EQ(english->iconName(), u("globe"));
    EXPECT_EQ(english->urlBindings().size(), 1);
    EXPECT_TRUE(modeWithId(made.at(2).second)->appBindings().isEmpty());
    EXPECT_TRUE(modeWithId(made.at(2).second)->urlBindings().isEmpty());

    const auto second = modeWithId(again);
    ASSERT_TRUE(second);
    EXPECT_EQ(bundleIDsOf(*second), bundleIDsOf(*chat));
    EXPECT_EQ(second->sortOrder(), 5);
}

TEST_F(ModesViewModelTest, NextSortOrderIsOnePastTheLargestStored)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        QList<qint64> stored;
        qint64 next;
    };
    const Case cases[] = {
        {"no mode", {}, 0},
        {"gaps", {0, 5, 2}, 6},
        {"negative values", {-7, -3}, -2},
        {"one below zero", {-1}, 0},
        // Any machine of the account may send the largest value: it must not wrap round.
        {"pulled maximum", {3, largest}, largest},
        {"smallest value", {std::numeric_limits<qint64>::min()}, std::numeric_limits<qint64>::min() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        for (qint64 order : c.stored)
            addMode(QString::number(order), order);
        EXPECT_EQ(ModesViewModel::nextSortOrder(context()), c.next);
    }
}

TEST_F(ModesViewModelTest, CustomModeAfterAPulledMaximumKeepsTheMaximum)
{
    addMode(u("pulled"), std::numeric_limits<qint64>::max());
    const QUuid id = m_model.createCustomMode(u("new"), context());
    reopen();
    EXPECT_EQ(modeWithId(id)->sortOrder(), std::numeric_limits<qint64>::max());
}

TEST_F(ModesViewModelTest, SetDefaultLeavesAtMostOneDefaultStampsTheFlippedAndMarksAll)
{
    const auto a = addMode(u("A"), 0, true);
    const auto b = addMode(u("B"), 1);
    const auto c = addMode(u("C"), 2);
    clearMarks();
    m_clock->advance(std::chrono::minutes(5));
    m_pendingAtMark.clear();

    m_model.setDefault(b, context());

    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(m_pendingAtMark, (QList<bool>{false, false, false}));
    EXPECT_EQ(dirtyMarks(), (QSet<QUuid>{a->id(), b->id(), c->id()}));
    auto saved = savedModes();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_FALSE(saved.at(0)->isDefault());
    EXPECT_TRUE(saved.at(1)->isDefault());
    EXPECT_FALSE(saved.at(2)->isDefault());
    EXPECT_EQ(saved.at(0)->updatedAt(), later);
    EXPECT_EQ(saved.at(1)->updatedAt(), later);
    EXPECT_EQ(saved.at(2)->updatedAt(), created);

    // On the default mode: no default at all; only that mode flips.
    clearMarks();
    m_clock->advance(std::chrono::minutes(5));
    m_model.setDefault(saved.at(1), context());
    EXPECT_EQ(dirtyMarks(), (QSet<QUuid>{a->id(), b->id(), c->id()}));
    saved = savedModes();
    for (const auto& mode : saved)
        EXPECT_FALSE(mode->isDefault()) << mode->name().toStdString();
    EXPECT_EQ(saved.at(0)->updatedAt(), later);
    EXPECT_EQ(saved.at(1)->updatedAt(), later.addSecs(300));
    EXPECT_EQ(saved.at(2)->updatedAt(), created);
}

TEST_F(ModesViewModelTest, ReorderRenumbersTheModesStampsTheMovedAndMarksAll)
{
    struct Case {
        const char* name;
        QList<qint64> sortOrders;  // of A, B, C, D
        int dragged;
        int target;
        QString order;                // after the move
        QList<bool> stamped;          // of A, B, C, D
    };
    const Case cases[] = {
        {"towards the end: after the target", {0, 1, 2, 3}, 0, 2, u("BCAD"), {true, true, true, false}},
        {"towards the start: before the target", {0, 1, 2, 3}, 3, 1, u("ADBC"), {false, true, true, true}},
        {"onto the neighbour", {0, 1, 2, 3}, 1, 2, u("ACBD"), {false, true, true, false}},
        // Gaps and negative values close up; every mode takes a new number.
        {"gaps", {-4, 10, 20, 35}, 3, 0, u("DABC"), {true, true, true, true}},
        // Equal values keep the order of the passed list.
        {"equal values", {0, 0, 0, 0}, 0, 3, u("BCDA"), {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        QList<std::shared_ptr<DictationMode>> modes;
        for (int i = 0; i < 4; ++i)
            modes << addMode(QString(QChar(u'A' + i)), c.sortOrders.at(i));
        clearMarks();
        m_clock->advance(std::chrono::minutes(5));

        m_model.reorder(modes.at(c.dragged), modes.at(c.target), modes);

        QString order(4, QLatin1Char('?'));
        for (int i = 0; i < 4; ++i) {
            const qint64 position = modes.at(i)->sortOrder();
            ASSERT_TRUE(position >= 0 && position < 4) << position;
            order[position] = QChar(u'A' + i);
            EXPECT_EQ(modes.at(i)->updatedAt(), c.stamped.at(i) ? later : created) << i;
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(dirtyMarks().size(), 4);
        // Not saved: the file keeps the old order.
        EXPECT_TRUE(context().hasChanges());
        const auto saved = savedModes();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(saved.at(i)->sortOrder(), c.sortOrders.at(saved.at(i)->name().at(0).unicode() - u'A'));
            EXPECT_EQ(saved.at(i)->updatedAt(), created);
        }
        modes.clear();
    }
}

TEST_F(ModesViewModelTest, ReorderWithTheSameModeOrAModeOutsideTheListChangesNothing)
{
    const auto a = addMode(u("A"), 0);
    const auto b = addMode(u("B"), 1);
    const auto c = addMode(u("C"), 2);
    const auto outside = addMode(u("X"), 7);
    clearMarks();
    m_clock->advance(std::chrono::minutes(5));

    m_model.reorder(b, b, {a, b, c});
    m_model.reorder(outside, a, {a, b, c});
    m_model.reorder(a, outside, {a, b, c});

    EXPECT_TRUE(dirtyMarks().isEmpty());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ((QList<qint64>{a->sortOrder(), b->sortOrder(), c->sortOrder()}), (QList<qint64>{0, 1, 2}));
}

TEST_F(ModesViewModelTest, URLPatternIsStoredTrimmedAndLowerCasedOnce)
{
    const auto mode = addMode(u("Mail"), 0, false, {}, {u("existing.example.org"), u("caf\u00e9.example")});
    const auto other = addMode(u("Other"), 1, false, {}, {u("shared.example.net")});
    clearMarks();
    m_clock->advance(std::chrono::minutes(5));
    QSignalSpy fieldChanges(&m_model, &ModesViewModel::newURLPatternChanged);

    struct Case {
        const char* typed;
        bool added;
    };
    const Case cases[] = {
        {" \t Mail.Example.COM \n", true},
        // Blank, or bound already once trimmed and lower-cased, or canonically equal.
        {" \t\n ", false},
        {"", false},
        {"EXISTING.example.org ", false},
        {"cafe\u0301.example", false},
        // Bound to another mode: the same host may serve several modes.
        {"shared.example.net", true},
        // No other checks: a scheme, path or inner blank is kept as typed.
        {"HTTPS://Docs.Example.com/a b", true},
    };
    QStringList expected = {u("existing.example.org"), u("caf\u00e9.example")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clearMarks();
        const QDateTime before = mode->updatedAt();
        m_clock->advance(std::chrono::minutes(1));
        m_model.setNewURLPattern(u(c.typed));
        fieldChanges.clear();
        m_model.addURLPattern(m_model.newURLPattern(), mode, context());
        if (c.added)
            expected << u(c.typed).trimmed().toLower();
        EXPECT_EQ(patternsOf(*mode), expected);
        EXPECT_FALSE(context().hasChanges());
        EXPECT_EQ(m_model.newURLPattern(), c.added ? QString() : u(c.typed));
        EXPECT_EQ(fieldChanges.size(), c.added && !QByteArray(c.typed).isEmpty() ? 1 : 0);
        EXPECT_EQ(dirtyMarks(), c.added ? QSet<QUuid>{mode->id()} : QSet<QUuid>{});
        EXPECT_EQ(mode->updatedAt(), c.added ? m_clock->now() : before);
    }
    EXPECT_EQ(patternsOf(*other), QStringList{u("shared.example.net")});
    reopen();
    EXPECT_EQ(patternsOf(*modeWithId(mode->id())),
              (QStringList{u("existing.example.org"), u("caf\u00e9.example"), u("mail.example.com"),
                           u("shared.example.net"), u("https://docs.example.com/a b")}));
}

TEST_F(ModesViewModelTest, AppBindingIsAddedOncePerModeUpToCanonicalEquivalence)
{
    const auto mode = addMode(u("Editor"), 0, false, {u("org.caf\u00e9.Writer")});
    const auto other = addMode(u("Other"), 1, false, {u("org.gnome.Terminal")});
    clearMarks();
    m_clock->advance(std::chrono::minutes(5));

    struct Case {
        const char* bundleID;
        bool added;
    };
    const Case cases[] = {
        {"org.cafe\u0301.Writer", false},   // decomposed against the precomposed one stored
        {"org.caf\u00e9.Writer", false},
        {"org.CAF\u00c9.writer", true},     // case counts
        {"org.gnome.Terminal", true},       // bound to another mode only
    };
    QStringList expected = {u("org.caf\u00e9.Writer")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleID);
        clearMarks();
        m_model.addAppBinding(u(c.bundleID), u("Name"), mode, context());
        if (c.added)
            expected << u(c.bundleID);
        EXPECT_EQ(bundleIDsOf(*mode), expected);
        EXPECT_EQ(dirtyMarks(), c.added ? QSet<QUuid>{mode->id()} : QSet<QUuid>{});
        EXPECT_FALSE(context().hasChanges());
    }
    EXPECT_EQ(bundleIDsOf(*other), QStringList{u("org.gnome.Terminal")});
    reopen();
    EXPECT_EQ(bundleIDsOf(*modeWithId(mode->id())), expected);
}

TEST_F(ModesViewModelTest, DeletingAModeRemovesItsBindingsAndMarksItDeletedOnly)
{
    const auto mode = addMode(u("Chat"), 0, false, {u("org.example.Chat"), u("org.example.Mail")}, {u("chat.example.com")});
    const auto kept = addMode(u("Kept"), 1, false, {u("org.example.Kept")}, {u("kept.example.com")});
    const QUuid id = mode->id();
    m_model.touch(mode);
    ASSERT_TRUE(dirtyMarks().contains(id));

    m_model.deleteMode(mode, context());

    EXPECT_FALSE(dirtyMarks().contains(id));
    EXPECT_EQ(deletedMarks(), QSet<QUuid>{id});
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZAPPBINDING")), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZURLBINDING")), 1);
    reopen();
    EXPECT_EQ(modeWithId(id), nullptr);
    EXPECT_EQ(bundleIDsOf(*modeWithId(kept->id())), QStringList{u("org.example.Kept")});
}

TEST_F(ModesViewModelTest, RemovingABindingWithoutAModeDeletesAndSavesButMarksNothing)
{
    auto loose = std::make_shared<AppBinding>(u("org.example.Loose"), u("Loose"));
    context().insert(loose);
    auto looseURL = std::make_shared<URLBinding>(u("loose.example.com"));
    context().insert(looseURL);
    context().save();
    clearMarks();

    m_model.removeAppBinding(loose, context());
    m_model.removeURLBinding(looseURL, context());

    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(dirtyMarks().isEmpty());
    EXPECT_TRUE(deletedMarks().isEmpty());
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZAPPBINDING")), 0);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZURLBINDING")), 0);
}

// A screen can still hold a mode after a pull, a sign-out or another screen deleted its row.
TEST_F(ModesViewModelTest, OperationsOnADeletedModeWriteSaveAndMarkNothing)
{
    struct Deletion {
        const char* name;
        bool deletesB;
        std::function<void()> run;
    };
    const Deletion deletions[] = {
        {"deleted in the same context and saved", false,
         [this] {
             context().remove(m_a);
             context().save();
         }},
        {"deleted, not yet saved", false,
         [this] {
             context().remove(m_a);
             context().fetchCount<DictationMode>();  // the screen's live list reads again
         }},
        {"every mode deleted at sign-out", true,
         [this] {
             context().removeAll<DictationMode>();
             context().save();
         }},
    };
    // The bindings of A, taken before the deletion.
    std::shared_ptr<AppBinding> app;
    std::shared_ptr<URLBinding> url;
    using Operation = std::function<void()>;
    const QList<QPair<const char*, Operation>> operations = {
        {"addAppBinding", [this] { m_model.addAppBinding(u("org.example.New"), u("New"), m_a, context()); }},
        {"addURLPattern", [this] { m_model.addURLPattern(u("new.example.com"), m_a, context()); }},
        {"touch", [this] { m_model.touch(m_a); }},
        {"toggleEnabled", [this] { m_model.toggleEnabled(m_a); }},
        {"setDefault", [this] { m_model.setDefault(m_a, context()); }},
        {"reorder", [this] { m_model.reorder(m_a, m_b, {m_a, m_b}); }},
        {"deleteMode", [this] { m_model.deleteMode(m_a, context()); }},
        {"removeAppBinding", [this, &app] { m_model.removeAppBinding(app, context()); }},
        {"removeURLBinding", [this, &url] { m_model.removeURLBinding(url, context()); }},
    };
    for (const Deletion& deletion : deletions) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(deletion.name) + ", " + name);
            freshStore();
            addTwoModes();
            app = m_a->appBindings().first();
            url = m_a->urlBindings().first();
            // The chips have read their mode.
            ASSERT_EQ(app->mode(), m_a);
            ASSERT_EQ(url->mode(), m_a);
            deletion.run();
            const bool pending = context().hasChanges();
            m_model.setNewURLPattern(u("typed"));

            operation();

            EXPECT_TRUE(dirtyMarks().isEmpty());
            EXPECT_TRUE(deletedMarks().isEmpty());
            EXPECT_EQ(context().hasChanges(), pending);
            EXPECT_EQ(m_model.newURLPattern(), u("typed"));
            EXPECT_EQ(m_a->updatedAt(), created);
            if (!deletion.deletesB) {
                EXPECT_EQ(m_b->sortOrder(), 1);
                EXPECT_EQ(m_b->updatedAt(), created);
            }
            if (pending) {
                EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTATIONMODE")), 2);
            }
            EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZAPPBINDING")), pending ? 1 : 0);
            m_a.reset();
            m_b.reset();
            }
    }
}

// A failed save is dropped: the change stays pending for the next save and is marked as on success.
TEST_F(ModesViewModelTest, AFailedSaveKeepsTheChangePendingAndStillMarks)
{
    QUuid modeID;
    QUuid newMode;
    {
        FullDiskVfs disk;
        reopen();  // connections opened from now on use the disk that can be full
        const auto mode = addMode(u("Mail"), 0);
        modeID = mode->id();
        clearMarks();
        disk.setFull(true);

        m_model.setNewURLPattern(u("mail.example.com"));
        m_model.addURLPattern(m_model.newURLPattern(), mode, context());
        newMode = m_model.createCustomMode(u("new"), context());

        EXPECT_GT(disk.refusedWrites(), 0);
        EXPECT_TRUE(context().hasChanges());
        EXPECT_EQ(dirtyMarks(), (QSet<QUuid>{modeID, newMode}));
        EXPECT_EQ(m_model.newURLPattern(), QString());
        EXPECT_EQ(patternsOf(*mode), QStringList{u("mail.example.com")});

        disk.setFull(false);
        context().save();
        m_container.reset();  // its connections use the shim: closed before the shim goes
    }
    reopen();
    EXPECT_EQ(patternsOf(*modeWithId(modeID)), QStringList{u("mail.example.com")});
    EXPECT_NE(modeWithId(newMode), nullptr);
}

TEST_F(ModesViewModelTest, FieldsNotifyOnlyWhenTheirValueChanges)
{
    struct Case {
        const char* property;
        QVariant first;
        QVariant second;
    };
    const Case cases[] = {
        {"searchText", u("mail"), QString()},
        {"showDeleteConfirmation", true, false},
        {"showAppPicker", true, false},
        {"newURLPattern", u("example.com"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const QMetaProperty property = m_model.metaObject()->property(m_model.metaObject()->indexOfProperty(c.property));
        QSignalSpy spy(&m_model, property.notifySignal());
        EXPECT_EQ(property.read(&m_model), c.second);  // the initial value
        m_model.setProperty(c.property, c.second);
        EXPECT_EQ(spy.size(), 0);
        m_model.setProperty(c.property, c.first);
        m_model.setProperty(c.property, c.first);
        EXPECT_EQ(spy.size(), 1);
        m_model.setProperty(c.property, c.second);
        EXPECT_EQ(spy.size(), 2);
        EXPECT_EQ(property.read(&m_model), c.second);
    }
}

} // namespace
