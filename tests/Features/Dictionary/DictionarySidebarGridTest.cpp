// The dictionary screen's category sidebar and word grid over a store file: counts, selection,
// renames from a row and from the content header, symbols, deletion, words dropped on categories
// (hidden for a moment on the test clock), new categories, the content states and the grid's
// columns; PNGs of each state, light and dark, under build/screenshots/.
#include "Features/Dictionary/DictionaryView.h"

#include "Features/Dictionary/CategorySidebarItem.h"
#include "Features/Dictionary/CategoryTabItem.h"
#include "Features/Dictionary/DictionarySearchField.h"
#include "Features/Dictionary/WordCardView.h"
#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/ContentUnavailableView.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A word card's drag as the sidebar receives it: the word as plain text.
void dropText(QWidget& target, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

struct Report {
    QString kind;
    QString value;
    friend bool operator==(const Report&, const Report&) = default;
};

class DictionarySidebarGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
        SettingsKeys::dictionarySidebarWidth.remove(UserDefaults::standard());
    }
    void TearDown() override
    {
        m_view.reset();
        m_container.reset();
    }

    ModelContext& context() { return m_container->mainContext(); }

    DictionaryView& showView(QSize size = QSize(829, 594), bool dark = false)
    {
        m_view.reset();
        m_view = std::make_unique<DictionaryView>(
            context(), DictionaryViewModel::Neighbours{
                           [this](const QString& t) { m_reports.append({QStringLiteral("wordDirty"), t}); },
                           [this](const QString& t) { m_reports.append({QStringLiteral("wordDeleted"), t}); },
                           [this](const QString& n) { m_reports.append({QStringLiteral("categoryDirty"), n}); },
                           [this](const QString& n) { m_reports.append({QStringLiteral("categoryDeleted"), n}); }});
        m_view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        m_view->setAutoFillBackground(true);
        m_view->resize(size);
        m_view->show();
        QApplication::setActiveWindow(m_view.get());
        EXPECT_TRUE(test::waitUntil([&] { return m_view->isActiveWindow(); }));
        EXPECT_TRUE(test::waitUntil([&] { return m_view->allTab() != nullptr; }));
        return *m_view;
    }

    void addWord(const QString& text, const std::optional<QString>& category = std::nullopt)
    {
        m_clock->advance(1s);
        context().insert(std::make_shared<DictionaryWord>(text, category, false));
        context().save();
    }

    QStringList shownWords() const
    {
        QStringList texts;
        for (WordCardView* card : m_view->wordCards())
            texts.append(card->word());
        return texts;
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (CategorySidebarItem* row : m_view->sidebarRows())
            names.append(row->cat());
        return names;
    }

    // The sidebar and the grid have caught up with the view model.
    bool settled() const
    {
        if (m_view->isRebuildPending())
            return false;
        if (m_view->allTab() == nullptr || m_view->allTab()->count() != m_view->allCount()
            || !m_view->allTab()->isVisible())
            return false;
        if (rowNames() != m_view->viewModel().categories())
            return false;
        if (m_view->contentState() == DictionaryView::ContentState::grid)
            return m_view->gridWordCount() == m_view->filteredWords().size() && !m_view->wordCards().isEmpty();
        return true;
    }

    void waitSettled() { ASSERT_TRUE(test::waitUntil([&] { return settled(); })); }

    std::optional<QString> storedCategory(const QString& text)
    {
        for (const auto& word : context().fetch<DictionaryWord>()) {
            if (word->word() == text)
                return word->category();
        }
        return std::nullopt;
    }

    // The three inline edits of category A: how each starts and where its field is (null while closed).
    struct EditCase {
        const char* name;
        std::function<void(DictionaryView&)> start;
        std::function<InlineTextField*(DictionaryView&)> field;
    };
    static const QList<EditCase>& editCases()
    {
        static const QList<EditCase> cases = {
            {"row rename", [](DictionaryView& v) { v.startCategoryRename(QStringLiteral("A"), DictionaryView::EditSource::sidebar); },
             [](DictionaryView& v) -> InlineTextField* {
                 CategorySidebarItem* row = v.sidebarRow(QStringLiteral("A"));
                 return row && row->isEditing() ? row->editableLabel()->textField() : nullptr;
             }},
            {"header rename",
             [](DictionaryView& v) {
                 v.viewModel().setFilterCategory(QStringLiteral("A"));
                 v.startHeaderRename();
             },
             [](DictionaryView& v) -> InlineTextField* {
                 return v.headerLabel() && v.headerLabel()->isEditing() ? v.headerLabel()->textField() : nullptr;
             }},
            {"new category", [](DictionaryView& v) { v.beginAddingCategory(); },
             [](DictionaryView& v) { return v.newCategoryField(); }},
        };
        return cases;
    }

    // Opens the edit `c` on the shown view and types "Typed" over its text; null when its field
    // never took the focus.
    static InlineTextField* typeIntoEdit(const EditCase& c, DictionaryView& view)
    {
        c.start(view);
        if (!test::waitUntil([&] {
                InlineTextField* field = c.field(view);
                return field && field->hasFocus();
            }))
            return nullptr;
        InlineTextField* field = c.field(view);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Typed"));
        return field;
    }

    // Starts over on an empty store; a view on the old one goes first.
    void emptyStore()
    {
        m_view.reset();
        m_container.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("vantu.store")));
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
    }

    test::ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<DictionaryView> m_view;
    QList<Report> m_reports;
};

} // namespace

TEST_F(DictionarySidebarGridTest, TabsAndRowsCountTheirWords)
{
    const QString builtIn = DictionaryCategoryStore::defaultCategories().first().name;
    {
        // No words: every count is 0 and the built-in categories still show.
        DictionaryView& view = showView();
        waitSettled();
        EXPECT_EQ(view.allTab()->count(), 0);
        EXPECT_EQ(view.uncategorizedTab()->count(), 0);
        ASSERT_FALSE(view.sidebarRows().isEmpty());
        EXPECT_EQ(view.sidebarRows().first()->cat(), builtIn);
        for (CategorySidebarItem* row : view.sidebarRows())
            EXPECT_EQ(row->count(), 0) << row->cat().toStdString();
    }

    addWord(QStringLiteral("none"));
    addWord(QStringLiteral("empty"), QString());
    addWord(QStringLiteral("a1"), QStringLiteral("A"));
    addWord(QStringLiteral("a2"), QStringLiteral("A"));
    addWord(QStringLiteral("lower"), QStringLiteral("a"));
    addWord(QStringLiteral("b1"), builtIn);
    DictionaryView& view = showView();
    waitSettled();
    struct Case {
        QString category;
        int count;
    };
    const Case rows[] = {{QStringLiteral("A"), 2}, {QStringLiteral("a"), 1}, {builtIn, 1}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.category.toStdString());
        ASSERT_NE(view.sidebarRow(c.category), nullptr);
        EXPECT_EQ(view.sidebarRow(c.category)->count(), c.count);
    }
    EXPECT_EQ(view.allTab()->count(), 6);
    EXPECT_EQ(view.uncategorizedTab()->count(), 2);

    // Both "no category" spellings show under 未分類.
    view.uncategorizedTab()->click();
    waitSettled();
    EXPECT_TRUE(view.uncategorizedTab() != nullptr && view.uncategorizedTab()->isSelected());
    QStringList shown = shownWords();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("empty"), QStringLiteral("none")}));
}

TEST_F(DictionarySidebarGridTest, DroppedWordsMoveAndHideForAMomentOnlyUnderASelection)
{
    struct Case {
        const char* name;
        std::optional<QString> selection;
        std::optional<QString> target; // none: the 未分類 tab
        bool goneAtOnce;
        bool backLater;
    };
    const Case cases[] = {
        {"A selected, dropped on 未分類", QStringLiteral("A"), std::nullopt, true, false},
        {"A selected, dropped on A", QStringLiteral("A"), QStringLiteral("A"), true, true},
        {"A selected, dropped on B", QStringLiteral("A"), QStringLiteral("B"), true, false},
        {"all selected, dropped on B", std::nullopt, QStringLiteral("B"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyStore();
        addWord(QStringLiteral("apple"), QStringLiteral("A"));
        addWord(QStringLiteral("avocado"), QStringLiteral("A"));
        addWord(QStringLiteral("banana"), QStringLiteral("B"));
        DictionaryView& view = showView();
        view.viewModel().setFilterCategory(c.selection);
        waitSettled();
        ASSERT_TRUE(shownWords().contains(QStringLiteral("apple")));
        const int uncategorizedBefore = view.uncategorizedTab()->count();

        QWidget* target = c.target ? static_cast<QWidget*>(view.sidebarRow(*c.target)) : view.uncategorizedTab();
        ASSERT_NE(target, nullptr);
        dropText(*target, QStringLiteral("apple"));
        EXPECT_EQ(storedCategory(QStringLiteral("apple")), c.target);
        waitSettled();
        EXPECT_EQ(!shownWords().contains(QStringLiteral("apple")), c.goneAtOnce);
        EXPECT_EQ(view.uncategorizedTab()->count(), uncategorizedBefore + (c.target ? 0 : 1));

        m_clock->advance(DictionaryView::droppedWordsDelay);
        EXPECT_TRUE(test::waitUntil([&] { return view.droppedWordIDs().isEmpty(); }));
        waitSettled();
        const bool shownAfter = shownWords().contains(QStringLiteral("apple"));
        EXPECT_EQ(shownAfter, !c.goneAtOnce || c.backLater);
    }
}

TEST_F(DictionarySidebarGridTest, ATextThatIsNoWordChangesNothing)
{
    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    DictionaryView& view = showView();
    view.viewModel().setFilterCategory(QStringLiteral("A"));
    waitSettled();
    m_reports.clear();
    dropText(*view.uncategorizedTab(), QStringLiteral("apple pie"));
    EXPECT_EQ(storedCategory(QStringLiteral("apple")), QStringLiteral("A"));
    EXPECT_TRUE(view.droppedWordIDs().isEmpty());
    EXPECT_TRUE(m_reports.isEmpty());
    waitSettled();
    EXPECT_EQ(shownWords(), QStringList{QStringLiteral("apple")});
}

TEST_F(DictionarySidebarGridTest, RenamesCommitBeforeTheNextOneOrTheNextSelection)
{
    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    addWord(QStringLiteral("banana"), QStringLiteral("B"));
    DictionaryView& view = showView();
    view.viewModel().setFilterCategory(QStringLiteral("B"));
    waitSettled();

    // The header renames B; "編輯名稱" on row A commits B first.
    ASSERT_NE(view.headerLabel(), nullptr);
    view.startHeaderRename();
    ASSERT_TRUE(test::waitUntil([&] { return view.headerLabel() && view.headerLabel()->isEditing(); }));
    EXPECT_TRUE(view.isEditingInHeader());
    EXPECT_EQ(view.countBadge(), nullptr);
    EXPECT_LE(view.headerLabel()->maximumWidth(), DictionaryView::headerEditingMaxWidth);
    view.viewModel().setEditCategoryText(QStringLiteral("Bee"));

    CategorySidebarItem* rowA = view.sidebarRow(QStringLiteral("A"));
    ASSERT_NE(rowA, nullptr);
    {
        // The menu belongs to the row, which is replaced on a later turn.
        std::unique_ptr<QMenu> menu(rowA->makeContextMenu());
        ASSERT_EQ(menu->actions().at(0)->text(), u("編輯名稱"));
        menu->actions().at(0)->trigger();
    }
    EXPECT_EQ(storedCategory(QStringLiteral("banana")), QStringLiteral("Bee"));
    EXPECT_EQ(view.viewModel().filterCategory(), QStringLiteral("Bee"));
    EXPECT_EQ(view.viewModel().editingCategory(), QStringLiteral("A"));
    EXPECT_EQ(view.editSource(), DictionaryView::EditSource::sidebar);
    ASSERT_TRUE(test::waitUntil([&] {
        CategorySidebarItem* row = view.sidebarRow(QStringLiteral("A"));
        return row && row->isEditing() && row->editableLabel()->textField();
    }));
    InlineTextField* field = view.sidebarRow(QStringLiteral("A"))->editableLabel()->textField();
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    EXPECT_TRUE(test::waitUntil([&] { return field->selectedText() == QStringLiteral("A"); }));
    // The header is a label again, with its new title and its badge.
    ASSERT_TRUE(test::waitUntil([&] { return view.headerLabel() && !view.headerLabel()->isEditing(); }));
    EXPECT_EQ(view.headerLabel()->text(), QStringLiteral("Bee"));
    ASSERT_NE(view.countBadge(), nullptr);
    EXPECT_EQ(view.countBadge()->text(), QStringLiteral("1"));

    // A click on 全部 while row A renames commits, then selects.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(view.viewModel().editCategoryText(), QStringLiteral("x"));
    view.allTab()->click();
    EXPECT_EQ(storedCategory(QStringLiteral("apple")), QStringLiteral("x"));
    EXPECT_EQ(view.viewModel().editingCategory(), std::nullopt);
    EXPECT_EQ(view.viewModel().filterCategory(), std::nullopt);
    waitSettled();
    EXPECT_TRUE(view.sidebarRow(QStringLiteral("x")) != nullptr);
    EXPECT_FALSE(view.sidebarRow(QStringLiteral("x"))->isEditing());
}

TEST_F(DictionarySidebarGridTest, AListRebuiltDuringAnEditKeepsTheEditOpenWithItsText)
{
    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        DictionaryView& view = showView();
        waitSettled();
        InlineTextField* field = typeIntoEdit(c, view);
        ASSERT_NE(field, nullptr);

        // A sync completes and a word arrives: the sidebar and the content are built again.
        addWord(QStringLiteral("banana"), QStringLiteral("A"));
        NotificationCenter::defaultCenter().post(NotificationNames::syncDidComplete);
        ASSERT_TRUE(test::waitUntil([&] { return view.allTab() && view.allTab()->count() == 2; }));
        ASSERT_TRUE(test::waitUntil([&] {
            InlineTextField* again = c.field(view);
            return again && again != field && again->hasFocus();
        }));
        EXPECT_EQ(c.field(view)->text(), QStringLiteral("Typed"));
        EXPECT_EQ(storedCategory(QStringLiteral("apple")), QStringLiteral("A"));
        EXPECT_FALSE(view.viewModel().categories().contains(QStringLiteral("Typed")));

        // Return still commits what was typed.
        QTest::keyClick(c.field(view), Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return c.field(view) == nullptr; }));
        EXPECT_TRUE(view.viewModel().categories().contains(QStringLiteral("Typed")));
        emptyStore();
        addWord(QStringLiteral("apple"), QStringLiteral("A"));
    }
}

TEST_F(DictionarySidebarGridTest, AWindowClosedDuringAnEditEndsItWithoutReachingIntoTheView)
{
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        emptyStore();
        addWord(QStringLiteral("apple"), QStringLiteral("A"));
        DictionaryView& view = showView();
        waitSettled();
        InlineTextField* field = typeIntoEdit(c, view);
        ASSERT_NE(field, nullptr);

        // The window closes with the field focused; the focus change must not call into the view
        // being destroyed (the sanitizer build catches that), and the open edit ends uncommitted.
        m_view.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(storedCategory(QStringLiteral("apple")), QStringLiteral("A"));
        EXPECT_FALSE(DictionaryCategoryStore::hasRow(QStringLiteral("Typed"), context()));
    }
}

TEST_F(DictionarySidebarGridTest, ASymbolPickedInTheHeaderShowsInHeaderAndRowAndIsReported)
{
    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    DictionaryView& view = showView();
    view.viewModel().setFilterCategory(QStringLiteral("A"));
    waitSettled();
    ASSERT_NE(view.headerLabel(), nullptr);
    EXPECT_TRUE(view.headerLabel()->isIconEditable());
    m_reports.clear();
    view.changeHeaderIcon(QStringLiteral("star"));
    EXPECT_EQ(m_reports, (QList<Report>{{QStringLiteral("categoryDirty"), QStringLiteral("A")}}));
    EXPECT_TRUE(test::waitUntil([&] {
        return view.headerLabel() && view.headerLabel()->icon() == QStringLiteral("star")
            && view.sidebarRow(QStringLiteral("A")) && view.sidebarRow(QStringLiteral("A"))->icon() == QStringLiteral("star");
    }));

    // With all words selected the header offers neither a rename nor a symbol.
    view.viewModel().setFilterCategory(std::nullopt);
    waitSettled();
    ASSERT_TRUE(test::waitUntil([&] { return view.headerLabel() && view.headerLabel()->text() == u("全部"); }));
    EXPECT_EQ(view.headerLabel()->icon(), QStringLiteral("tray.full"));
    EXPECT_FALSE(view.headerLabel()->tapToEdit());
    EXPECT_FALSE(view.headerLabel()->isIconEditable());
    m_reports.clear();
    view.changeHeaderIcon(QStringLiteral("star"));
    view.startHeaderRename();
    EXPECT_TRUE(m_reports.isEmpty());
    EXPECT_EQ(view.viewModel().editingCategory(), std::nullopt);
}

TEST_F(DictionarySidebarGridTest, NewCategoriesAreTrimmedAppendedOnceAndSurviveTabSwitches)
{
    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    DictionaryView& view = showView();
    waitSettled();
    ASSERT_NE(view.addCategoryButton(), nullptr);
    view.addCategoryButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return view.newCategoryField() != nullptr; }));
    InlineTextField* field = view.newCategoryField();
    EXPECT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));

    // Picking a symbol keeps the field editing.
    view.setNewCategoryIcon(QStringLiteral("star"));
    EXPECT_TRUE(view.isAddingCategory());
    EXPECT_EQ(view.newCategoryIconButton()->currentIcon(), QStringLiteral("star"));
    EXPECT_FALSE(field->didCommit());

    m_reports.clear();
    QTest::keyClicks(field, QStringLiteral("  X  "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !view.isAddingCategory(); }));
    EXPECT_EQ(view.viewModel().categories().last(), QStringLiteral("X"));
    EXPECT_EQ(DictionaryCategoryStore::icon(QStringLiteral("X"), context()), QStringLiteral("star"));
    EXPECT_EQ(m_reports, (QList<Report>{{QStringLiteral("categoryDirty"), QStringLiteral("X")}}));
    EXPECT_EQ(view.newCategoryName(), QString());
    EXPECT_EQ(view.newCategoryIcon(), DictionaryCategoryStore::fallbackIcon());
    waitSettled();
    EXPECT_EQ(rowNames().last(), QStringLiteral("X"));
    EXPECT_EQ(view.newCategoryEditor(), nullptr);

    // A listed name (and a blank one) only closes the editor.
    for (const QString& typed : {QStringLiteral("A"), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        const QStringList before = view.viewModel().categories();
        m_reports.clear();
        view.beginAddingCategory();
        view.setNewCategoryName(typed);
        view.commitNewCategory();
        EXPECT_FALSE(view.isAddingCategory());
        EXPECT_EQ(view.viewModel().categories(), before);
        EXPECT_TRUE(m_reports.isEmpty());
    }

    // Still listed after switching tabs and back, and on a screen made anew (another tab of the
    // main window and back).
    view.uncategorizedTab()->click();
    waitSettled();
    view.allTab()->click();
    waitSettled();
    EXPECT_TRUE(rowNames().contains(QStringLiteral("X")));
    showView();
    waitSettled();
    EXPECT_EQ(rowNames().last(), QStringLiteral("X"));
    EXPECT_EQ(m_view->sidebarRow(QStringLiteral("X"))->icon(), QStringLiteral("star"));
}

TEST_F(DictionarySidebarGridTest, ANameDeletedBeforeIsListedAgainWhenCreatedAnew)
{
    const QString builtIn = DictionaryCategoryStore::defaultCategories().first().name;
    struct Case {
        const char* name;
        QString category;
        // Else a tombstone as a pull from another machine leaves it, its word still in it.
        bool deleteInSidebar;
        QString typed;
    };
    const Case cases[] = {
        {"a built-in category deleted here", builtIn, true, u("\u3000") + builtIn},
        {"an own category deleted elsewhere", QStringLiteral("Old"), false, QStringLiteral("\tOld ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyStore();
        addWord(QStringLiteral("apple"), c.category);
        if (!c.deleteInSidebar) {
            auto tombstone = std::make_shared<DictionaryCategoryMeta>(c.category, c.category, QStringLiteral("folder"));
            tombstone->setIsDeleted(true);
            context().insert(tombstone);
            context().save();
        }
        DictionaryView& view = showView();
        waitSettled();
        if (c.deleteInSidebar) {
            view.deleteSidebarCategory(c.category);
            waitSettled();
        }
        ASSERT_FALSE(rowNames().contains(c.category));

        m_reports.clear();
        view.beginAddingCategory();
        view.setNewCategoryIcon(QStringLiteral("star"));
        view.setNewCategoryName(c.typed);
        view.commitNewCategory();
        EXPECT_EQ(m_reports, (QList<Report>{{QStringLiteral("categoryDirty"), c.category}}));
        waitSettled();
        ASSERT_NE(view.sidebarRow(c.category), nullptr);
        EXPECT_EQ(view.sidebarRow(c.category)->icon(), QStringLiteral("star"));
        dropText(*view.sidebarRow(c.category), QStringLiteral("apple"));
        // The next rebuild of the list (a sync, the screen shown again) keeps it.
        view.viewModel().refreshCategories(context());
        waitSettled();
        EXPECT_TRUE(rowNames().contains(c.category));
        EXPECT_FALSE(DictionaryCategoryStore::deletedCategoryNames(context()).contains(c.category));
        EXPECT_EQ(storedCategory(QStringLiteral("apple")), c.category);
    }
}

TEST_F(DictionarySidebarGridTest, DeletingACategoryMovesItsWordsToUncategorizedAtOnce)
{
    const QString builtIn = DictionaryCategoryStore::defaultCategories().first().name;
    addWord(QStringLiteral("apple"), builtIn);
    addWord(QStringLiteral("banana"), QStringLiteral("A"));
    DictionaryView& view = showView();
    waitSettled();
    for (const QString& category : {builtIn, QStringLiteral("A")}) {
        SCOPED_TRACE(category.toStdString());
        {
            std::unique_ptr<QMenu> menu(view.sidebarRow(category)->makeContextMenu());
            ASSERT_EQ(menu->actions().last()->text(), u("刪除分類"));
            menu->actions().last()->trigger();
        }
        waitSettled();
        EXPECT_FALSE(rowNames().contains(category));
    }
    view.uncategorizedTab()->click();
    waitSettled();
    QStringList shown = shownWords();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("apple"), QStringLiteral("banana")}));
}

TEST_F(DictionarySidebarGridTest, TheContentFollowsTheWordsTheSelectionAndTheSearch)
{
    using State = DictionaryView::ContentState;
    {
        // An empty dictionary shows the first-use state, search or not, without a header.
        DictionaryView& view = showView();
        view.setSearchText(QStringLiteral("x"));
        ASSERT_TRUE(test::waitUntil([&] { return view.emptyStateView() != nullptr; }));
        EXPECT_EQ(view.contentState(), State::firstUse);
        EXPECT_EQ(view.emptyStateView()->title(), u("讓語音辨識認得你的專屬詞彙"));
        EXPECT_EQ(view.headerLabel(), nullptr);
        EXPECT_EQ(view.searchTitleLabel(), nullptr);
        EXPECT_EQ(view.countBadge(), nullptr);
    }

    addWord(QStringLiteral("apple"), QStringLiteral("A"));
    addWord(QStringLiteral("banana"), QStringLiteral("B"));
    struct Case {
        const char* name;
        std::optional<QString> selection;
        QString search;
        State state;
        QString title;       // the header's title or search title
        QString emptyTitle;  // the empty state's title, if any
        QString emptySymbol;
        QString badge;
    };
    const Case cases[] = {
        {"all", std::nullopt, {}, State::grid, u("全部"), {}, {}, QStringLiteral("2")},
        {"a category", QStringLiteral("A"), {}, State::grid, QStringLiteral("A"), {}, {}, QStringLiteral("1")},
        {"uncategorised, none", QString(), {}, State::emptyResult, u("未分類"), u("分類讓詞彙更好管理"),
         QStringLiteral("tray"), QStringLiteral("0")},
        {"spaces search", std::nullopt, QStringLiteral("  "), State::emptyResult, u("搜尋「  」"),
         u("找不到「  」"), QStringLiteral("magnifyingglass"), QStringLiteral("0")},
        {"no match", std::nullopt, QStringLiteral("x"), State::emptyResult, u("搜尋「x」"), u("找不到「x」"),
         QStringLiteral("magnifyingglass"), QStringLiteral("0")},
        {"markup is text", std::nullopt, QStringLiteral("<i>x</i>"), State::emptyResult, u("搜尋「<i>x</i>」"),
         u("找不到「<i>x</i>」"), QStringLiteral("magnifyingglass"), QStringLiteral("0")},
        {"search match", QStringLiteral("B"), QStringLiteral("APP"), State::grid, u("搜尋「APP」"), {}, {},
         QStringLiteral("1")},
    };
    DictionaryView& view = showView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setSearchText(c.search);
        view.viewModel().setFilterCategory(c.selection);
        waitSettled();
        ASSERT_TRUE(test::waitUntil([&] { return view.countBadge() && view.countBadge()->text() == c.badge; }));
        EXPECT_EQ(view.contentState(), c.state);
        if (c.search.isEmpty()) {
            ASSERT_NE(view.headerLabel(), nullptr);
            EXPECT_EQ(view.headerLabel()->text(), c.title);
        } else {
            ASSERT_NE(view.searchTitleLabel(), nullptr);
            EXPECT_EQ(view.searchTitleLabel()->textFormat(), Qt::PlainText);
            EXPECT_EQ(view.searchTitleLabel()->text(), c.title);
        }
        if (c.state == State::emptyResult) {
            ASSERT_NE(view.emptyStateView(), nullptr);
            EXPECT_EQ(view.emptyStateView()->title(), c.emptyTitle);
            EXPECT_EQ(view.emptyStateView()->symbol(), c.emptySymbol);
        }
    }

    // Moving the last word of a category away shows the empty category state; deleting the last
    // word of the dictionary the first-use state.
    view.setSearchText(QString());
    view.viewModel().setFilterCategory(QStringLiteral("A"));
    waitSettled();
    ASSERT_NE(view.wordCard(QStringLiteral("apple")), nullptr);
    view.viewModel().assignCategory(view.wordsByText().value(QStringLiteral("apple")), QStringLiteral("B"));
    ASSERT_TRUE(test::waitUntil([&] { return view.contentState() == State::emptyResult; }));
    EXPECT_EQ(view.emptyStateView()->title(), u("分類讓詞彙更好管理"));
    for (const auto& word : view.words())
        view.viewModel().deleteWord(word, context());
    ASSERT_TRUE(test::waitUntil([&] { return view.contentState() == State::firstUse; }));
}

TEST_F(DictionarySidebarGridTest, TheGridFitsColumnsOfAtLeast160AndKeepsCardsAcrossReorders)
{
    for (int i = 0; i < 12; ++i)
        addWord(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')));
    struct Case {
        int width;
    };
    for (const Case c : {Case{829}, Case{1200}}) {
        SCOPED_TRACE(c.width);
        DictionaryView& view = showView(QSize(c.width, 594));
        waitSettled();
        const int available = view.contentScrollArea()->viewport()->width() - 2 * DictionaryView::gridPadding;
        const int columns = view.gridColumns();
        EXPECT_GE(columns, 1);
        EXPECT_LE(columns * 160 + (columns - 1) * 10, available);
        EXPECT_GT((columns + 1) * 160 + columns * 10, available);
        QList<WordCardView*> cards = view.wordCards();
        ASSERT_EQ(cards.size(), 12);
        ASSERT_TRUE(test::waitUntil([&] { return cards.at(0)->width() >= 160; }));
        EXPECT_EQ(cards.at(0)->y(), cards.at(columns - 1)->y());
        EXPECT_LT(cards.at(0)->y(), cards.at(columns)->y());
    }

    // A new order keeps each word's card.
    DictionaryView& view = showView();
    waitSettled();
    WordCardView* first = view.wordCard(QStringLiteral("word00"));
    ASSERT_NE(first, nullptr);
    view.viewModel().setSortOrder(view.viewModel().sortOrder() == DictionarySortOrder::nameAZ
                                      ? DictionarySortOrder::nameZA
                                      : DictionarySortOrder::nameAZ);
    ASSERT_TRUE(test::waitUntil([&] { return view.wordCards().first() != first; }));
    EXPECT_EQ(view.wordCard(QStringLiteral("word00")), first);
}

TEST_F(DictionarySidebarGridTest, CardsAreMadeAsTheirRowsScrollIntoView)
{
    for (int i = 0; i < 300; ++i)
        addWord(QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0')));
    DictionaryView& view = showView();
    waitSettled();
    EXPECT_EQ(view.gridWordCount(), 300);
    const int made = int(view.wordCards().size());
    EXPECT_LT(made, 300);
    EXPECT_EQ(view.wordCard(QStringLiteral("word299")), nullptr);
    WordCardView* first = view.wordCard(QStringLiteral("word000"));
    ASSERT_NE(first, nullptr);

    QScrollBar* bar = view.contentScrollArea()->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(test::waitUntil([&] { return view.wordCard(QStringLiteral("word299")) != nullptr; }));
    WordCardView* last = view.wordCard(QStringLiteral("word299"));
    // The last card lies in the scrolled-to part of the grid, in its own column and row.
    const QRect shown(QPoint(0, bar->value()), view.contentScrollArea()->viewport()->size());
    const QRect lastRect(last->mapTo(view.contentArea(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(shown.intersects(lastRect));
    EXPECT_EQ(lastRect.height(), WordCardView::cardHeight);
    // Cards made earlier stay, kept by their word.
    EXPECT_EQ(view.wordCard(QStringLiteral("word000")), first);
}

TEST_F(DictionarySidebarGridTest, ScreenshotsOfEachState)
{
    const QString builtIn = DictionaryCategoryStore::defaultCategories().first().name;
    const QStringList words = {QStringLiteral("Kubernetes"), QStringLiteral("PostgreSQL"), u("台積電"),
                               QStringLiteral("Vantu"),      u("王小明"),             QStringLiteral("TypeScript"),
                               QStringLiteral("gRPC"),       u("陳大文")};
    struct Shot {
        const char* name;
        std::function<void(DictionaryView&)> setUp;
        bool withWords;
    };
    const Shot shots[] = {
        {"first-use", [](DictionaryView&) {}, false},
        {"all", [](DictionaryView&) {}, true},
        {"category", [&](DictionaryView& v) { v.viewModel().setFilterCategory(builtIn); }, true},
        {"header-rename",
         [&](DictionaryView& v) {
             v.viewModel().setFilterCategory(builtIn);
             v.startHeaderRename();
         },
         true},
        {"new-category",
         [](DictionaryView& v) {
             v.beginAddingCategory();
             v.setNewCategoryName(u("旅行"));
         },
         true},
        {"empty-category", [](DictionaryView& v) { v.viewModel().setFilterCategory(QString()); }, true},
        {"no-match", [](DictionaryView& v) { v.setSearchText(QStringLiteral("zzz")); }, true},
        {"row-under-drag",
         [&](DictionaryView& v) {
             QMimeData data;
             data.setText(QStringLiteral("Vantu"));
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QCoreApplication::sendEvent(v.sidebarRow(builtIn), &enter);
         },
         true},
    };
    for (const bool dark : {false, true}) {
        for (const QSize size : {QSize(829, 594), QSize(1200, 594)}) {
            for (const Shot& shot : shots) {
                SCOPED_TRACE(shot.name);
                emptyStore();
                if (shot.withWords) {
                    for (int i = 0; i < words.size(); ++i)
                        addWord(words.at(i), i % 3 == 0 ? std::optional<QString>(builtIn)
                                                        : std::optional<QString>(QStringLiteral("Tech")));
                }
                DictionaryView& view = showView(size, dark);
                waitSettled();
                shot.setUp(view);
                waitSettled();
                if (QString::fromLatin1(shot.name) == QStringLiteral("row-under-drag")) {
                    ASSERT_TRUE(test::waitUntil([&] { return view.sidebarRow(builtIn)->highlightAmount() == 1.0; }));
                }
                if (QString::fromLatin1(shot.name) == QStringLiteral("header-rename")) {
                    ASSERT_TRUE(test::waitUntil([&] { return view.headerLabel() && view.headerLabel()->isEditing(); }));
                }
                if (QString::fromLatin1(shot.name) == QStringLiteral("new-category")) {
                    ASSERT_TRUE(test::waitUntil([&] { return view.newCategoryField() != nullptr; }));
                }
                EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("dictionary-grid-%1-%2-%3")
                                                            .arg(QString::fromLatin1(shot.name))
                                                            .arg(size.width())
                                                            .arg(dark ? u("dark") : u("light")))
                                 .isEmpty());
            }
        }
    }
}
