// The dictionary screen over a store file: the sidebar's stored and dragged width and the divider's
// cursor, the add-word prompt (Ctrl+D, its title, where the word lands, cancel and blank input),
// the sort menu, the search field, the live word list and the reloads of the category list; PNGs
// of the screen and the prompt under build/screenshots/.
#include "Features/Dictionary/DictionaryView.h"

#include "Features/Dictionary/AddWordButton.h"
#include "Features/Dictionary/AddWordDialog.h"
#include "Features/Dictionary/DictionarySearchField.h"
#include "Features/Dictionary/DictionarySortMenu.h"
#include "Features/Dictionary/SidebarResizeHandle.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Color.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace vantu;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Drags the divider's grip `distance` pixels in steps of 25, as a hand would.
void dragGrip(QWidget& grip, double distance)
{
    const QPointF start(4, 40);
    sendMouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const int steps = int(std::abs(distance) / 25);
    // The grip follows the divider: every position is taken relative to where the press was.
    for (int step = 1; step <= steps; ++step)
        sendMouse(grip, QEvent::MouseMove, start + QPointF(distance * step / steps, 0), Qt::LeftButton);
    sendMouse(grip, QEvent::MouseButtonRelease, start + QPointF(distance, 0), Qt::NoButton);
}

struct Report {
    QString kind;
    QString value;
    friend bool operator==(const Report&, const Report&) = default;
};

class DictionaryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
        SettingsKeys::dictionarySidebarWidth.remove(UserDefaults::standard());
    }
    void TearDown() override
    {
        SettingsKeys::dictionarySidebarWidth.remove(UserDefaults::standard());
        m_view.reset();
        m_container.reset();
    }

    ModelContext& context() { return m_container->mainContext(); }

    DictionaryViewModel::Neighbours marks()
    {
        return {[this](const QString& text) { m_reports.append({QStringLiteral("wordDirty"), text}); },
                [this](const QString& text) { m_reports.append({QStringLiteral("wordDeleted"), text}); },
                [this](const QString& name) { m_reports.append({QStringLiteral("categoryDirty"), name}); },
                [this](const QString& name) { m_reports.append({QStringLiteral("categoryDeleted"), name}); }};
    }

    // The screen at the size it has in a window of the minimum size, shown and active.
    DictionaryView& showView()
    {
        m_view = std::make_unique<DictionaryView>(context(), marks());
        m_view->setPalette(Theme::lightPalette());
        m_view->resize(829, 594);
        m_view->show();
        QApplication::setActiveWindow(m_view.get());
        EXPECT_TRUE(test::waitUntil([&] { return m_view->isActiveWindow(); }));
        return *m_view;
    }

    void addWord(const QString& text, const std::optional<QString>& category = std::nullopt)
    {
        m_clock->advance(std::chrono::seconds(1));
        context().insert(std::make_shared<DictionaryWord>(text, category, false));
        context().save();
    }

    std::optional<std::optional<QString>> storedCategory(const QString& text)
    {
        for (const auto& word : context().fetch<DictionaryWord>()) {
            if (word->word() == text)
                return word->category();
        }
        return std::nullopt;
    }

    AddWordDialog* pressCtrlD()
    {
        QTest::keyClick(m_view.get(), Qt::Key_D, Qt::ControlModifier);
        AddWordDialog* alert = m_view->addWordAlert();
        EXPECT_NE(alert, nullptr);
        EXPECT_TRUE(m_view->viewModel().showAddAlert());
        return alert;
    }

    test::ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<DictionaryView> m_view;
    QList<Report> m_reports;
};

} // namespace

TEST_F(DictionaryViewTest, TheSidebarTakesTheStoredWidthAndADragKeepsItInRange)
{
    struct Case {
        const char* name;
        std::optional<double> stored;
        double shown;
    };
    const Case cases[] = {
        {"none stored", std::nullopt, 170},
        {"in range", 200, 200},
        {"too wide, kept until a drag", 300, 300},
        {"too narrow, kept until a drag", 100, 100},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 170},
        {"infinite", std::numeric_limits<double>::infinity(), 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            SettingsKeys::dictionarySidebarWidth.set(UserDefaults::standard(), *c.stored);
        else
            SettingsKeys::dictionarySidebarWidth.remove(UserDefaults::standard());
        DictionaryView& view = showView();
        EXPECT_EQ(view.sidebarWidth(), c.shown);
        EXPECT_EQ(view.sidebarColumn()->width(), int(c.shown));
    }

    SettingsKeys::dictionarySidebarWidth.remove(UserDefaults::standard());
    DictionaryView& view = showView();
    QWidget* grip = view.sidebarResizeHandle()->grip();
    EXPECT_EQ(grip->width(), SidebarResizeHandle::gripWidth);
    dragGrip(*grip, 500);
    EXPECT_EQ(view.sidebarWidth(), 240);
    EXPECT_EQ(SettingsKeys::dictionarySidebarWidth.value(), 240);
    dragGrip(*grip, -500);
    EXPECT_EQ(view.sidebarWidth(), 140);
    dragGrip(*grip, 30);
    EXPECT_EQ(view.sidebarWidth(), 170);
    EXPECT_TRUE(test::waitUntil([&] { return view.sidebarColumn()->width() == 170; }));

    // A new screen opens at the last width.
    DictionaryView& next = showView();
    EXPECT_EQ(next.sidebarWidth(), 170);

    // A stored width outside the range comes back into it with the first drag.
    SettingsKeys::dictionarySidebarWidth.set(UserDefaults::standard(), 300.0);
    DictionaryView& wide = showView();
    dragGrip(*wide.sidebarResizeHandle()->grip(), -25);
    EXPECT_EQ(wide.sidebarWidth(), 240);
}

TEST_F(DictionaryViewTest, HoveringTheGripShowsTheSplitCursorAndLeavesTheStackAsItWas)
{
    DictionaryView& view = showView();
    QWidget* grip = view.sidebarResizeHandle()->grip();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QPointF inside(3, 3);
    QEnterEvent enter(inside, inside, grip->mapToGlobal(inside));
    QCoreApplication::sendEvent(grip, &enter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitHCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(grip, &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The screen replaced while the pointer is on the grip takes its cursor with it.
    QCoreApplication::sendEvent(grip, &enter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    m_view.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DictionaryViewTest, CtrlDAddsTheWordToTheSelectedCategory)
{
    struct Case {
        const char* name;
        std::optional<QString> selection;
        QString title;
        std::optional<QString> category;
    };
    const Case cases[] = {
        {"all words", std::nullopt, u("新增單字"), std::nullopt},
        {"uncategorised", QString(), u("新增單字"), std::nullopt},
        {"built-in category", u("人名"), u("新增單字 › 人名"), u("人名")},
        {"own category", u("<b>R&D</b>"), u("新增單字 › <b>R&D</b>"), u("<b>R&D</b>")},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryView& view = showView();
        view.viewModel().setFilterCategory(c.selection);
        AddWordDialog* alert = pressCtrlD();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(view.addWordAlertTitle(), c.title);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_TRUE(alert->lineEdit()->text().isEmpty());
        EXPECT_EQ(alert->lineEdit()->placeholderText(), u("輸入詞彙"));
        EXPECT_TRUE(alert->addButton()->isDefault());
        const QString word = QStringLiteral("word%1").arg(++index);
        QTest::keyClicks(alert->lineEdit(), QStringLiteral("  ") + word + QStringLiteral(" "));
        QTest::mouseClick(alert->addButton(), Qt::LeftButton);
        EXPECT_FALSE(view.viewModel().showAddAlert());
        EXPECT_TRUE(test::waitUntil([&] { return view.addWordAlert() == nullptr; }));
        EXPECT_EQ(storedCategory(word), std::optional<std::optional<QString>>(c.category));
        EXPECT_TRUE(m_reports.contains(Report{QStringLiteral("wordDirty"), word}));
        // The live list has it, under the selection it was added in.
        EXPECT_TRUE(test::waitUntil([&] {
            for (const auto& shown : view.filteredWords()) {
                if (shown->word() == word)
                    return true;
            }
            return false;
        }));
    }
}

TEST_F(DictionaryViewTest, CancelEmptiesThePromptAndABlankWordAddsNothing)
{
    DictionaryView& view = showView();
    AddWordDialog* alert = pressCtrlD();
    ASSERT_NE(alert, nullptr);
    QTest::keyClicks(alert->lineEdit(), QStringLiteral("draft"));
    EXPECT_EQ(view.viewModel().newWord(), QStringLiteral("draft"));
    QTest::keyClick(alert->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return view.addWordAlert() == nullptr; }));
    EXPECT_FALSE(view.viewModel().showAddAlert());
    EXPECT_EQ(view.viewModel().newWord(), QString());

    // The add-word button opens the same prompt, empty again.
    QTest::mouseClick(view.addWordButton(), Qt::LeftButton);
    alert = view.addWordAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->lineEdit()->text().isEmpty());
    // Spaces only, the ideographic one among them.
    QTest::keyClicks(alert->lineEdit(), QStringLiteral(" "));
    QTest::sendKeyEvent(QTest::Click, alert->lineEdit(), Qt::Key_unknown, u("\u3000"), Qt::NoModifier);
    QTest::keyClicks(alert->lineEdit(), QStringLiteral(" "));
    EXPECT_EQ(view.viewModel().newWord(), u(" \u3000 "));
    QTest::keyClick(alert->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return view.addWordAlert() == nullptr; }));
    EXPECT_FALSE(view.viewModel().showAddAlert());
    EXPECT_TRUE(context().fetch<DictionaryWord>().isEmpty());
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(DictionaryViewTest, TheSortMenuChecksOneOrderAndItsLabelFollows)
{
    DictionaryView& view = showView();
    DictionarySortMenu* menu = view.sortMenu();
    const QColor secondary = Theme::secondary(Theme::lightPalette());
    struct Case {
        int item;
        DictionarySortOrder order;
        QString symbol;
        QColor foreground;
    };
    const Case cases[] = {
        {-1, DictionarySortOrder::nameAZ, QStringLiteral("arrow.up"), secondary},
        {0, DictionarySortOrder::newestFirst, QStringLiteral("arrow.down"), Color::brandAccent()},
        {1, DictionarySortOrder::oldestFirst, QStringLiteral("arrow.up"), Color::brandAccent()},
        {3, DictionarySortOrder::nameZA, QStringLiteral("arrow.down"), Color::brandAccent()},
        {3, DictionarySortOrder::nameZA, QStringLiteral("arrow.down"), Color::brandAccent()},
        {2, DictionarySortOrder::nameAZ, QStringLiteral("arrow.up"), secondary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.rawValue().toStdString());
        const QList<QAction*> items = menu->menu()->actions();
        ASSERT_EQ(items.size(), 4);
        if (c.item >= 0)
            items.at(c.item)->trigger();
        EXPECT_EQ(view.viewModel().sortOrder(), c.order);
        int checked = 0;
        for (int i = 0; i < items.size(); ++i) {
            checked += items.at(i)->isChecked() ? 1 : 0;
            EXPECT_EQ(items.at(i)->text(), DictionarySortOrder::allCases().at(i).label());
        }
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(menu->symbolName(), c.symbol);
        EXPECT_EQ(menu->foreground(), c.foreground);
        EXPECT_EQ(menu->labelText(), c.order.label());
    }
}

TEST_F(DictionaryViewTest, TheSearchFieldFiltersAndItsClearButtonShowsOnlyWithText)
{
    addWord(QStringLiteral("Kubernetes"), u("技術 / 專業"));
    addWord(QStringLiteral("kubectl"));
    addWord(QStringLiteral("Helm"));
    DictionaryView& view = showView();
    view.viewModel().setFilterCategory(QString());
    DictionarySearchField* search = view.searchField();
    EXPECT_FALSE(search->showsClearButton());

    QTest::keyClicks(search->lineEdit(), QStringLiteral("KUBE"));
    EXPECT_EQ(view.searchText(), QStringLiteral("KUBE"));
    EXPECT_TRUE(search->showsClearButton());
    QStringList shown;
    for (const auto& word : view.filteredWords())
        shown.append(word->word());
    // A search looks through every category, ignoring case.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("kubectl"), QStringLiteral("Kubernetes")}));

    QTest::mouseClick(search->clearButton(), Qt::LeftButton);
    EXPECT_EQ(view.searchText(), QString());
    EXPECT_FALSE(search->showsClearButton());
    shown.clear();
    for (const auto& word : view.filteredWords())
        shown.append(word->word());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Helm"), QStringLiteral("kubectl")}));
}

TEST_F(DictionaryViewTest, TheWordListFollowsTheStore)
{
    DictionaryView& view = showView();
    EXPECT_TRUE(view.words().isEmpty());
    int changes = 0;
    QObject::connect(&view, &DictionaryView::filteredWordsChanged, [&] { ++changes; });
    addWord(QStringLiteral("Helm"));
    addWord(QStringLiteral("Argo"));
    ASSERT_TRUE(test::waitUntil([&] { return view.words().size() == 2; }));
    EXPECT_EQ(view.words().at(0)->word(), QStringLiteral("Helm"));
    EXPECT_GT(changes, 0);
    // Name order by default; the dropped words are left out.
    EXPECT_EQ(view.filteredWords().at(0)->word(), QStringLiteral("Argo"));
    view.setDroppedWordIDs({view.words().at(1)->persistentModelID()});
    ASSERT_EQ(view.filteredWords().size(), 1);
    EXPECT_EQ(view.filteredWords().at(0)->word(), QStringLiteral("Helm"));
}

TEST_F(DictionaryViewTest, ShowingSyncAndSignInRebuildTheCategoryList)
{
    const QStringList builtIns = {u("人名"), u("品牌 / 產品"), u("客戶 / 廠商"), u("技術 / 專業"), u("地點"), u("專案")};
    DictionaryView& view = showView();
    EXPECT_EQ(view.viewModel().categories(), builtIns);

    struct Case {
        const char* notification;
        const char* category;
    };
    const Case cases[] = {{"syncDidComplete", "Alpha"}, {"authStateDidChange", "Beta"}};
    QStringList expected = builtIns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        addWord(QStringLiteral("word-") + u(c.category), u(c.category));
        QCoreApplication::processEvents();
        // A change of the store alone leaves the list as it is.
        EXPECT_EQ(view.viewModel().categories(), expected);
        NotificationCenter::defaultCenter().post(QString::fromUtf8(c.notification));
        expected.append(u(c.category));
        EXPECT_EQ(view.viewModel().categories(), expected);
    }
    EXPECT_EQ(NotificationNames::syncDidComplete, QStringLiteral("syncDidComplete"));
    EXPECT_EQ(NotificationNames::authStateDidChange, QStringLiteral("authStateDidChange"));

    // Showing the screen again rebuilds it too.
    addWord(QStringLiteral("word-Gamma"), u("Gamma"));
    view.hide();
    view.show();
    EXPECT_EQ(view.viewModel().categories(), expected + QStringList{u("Gamma")});
}

TEST_F(DictionaryViewTest, RendersTheScreenWithASearchAndTheAccentSortAndThePrompt)
{
    addWord(QStringLiteral("Kubernetes"), u("技術 / 專業"));
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        DictionaryView& view = showView();
        view.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        view.setAutoFillBackground(true);
        QTest::keyClicks(view.searchField()->lineEdit(), QStringLiteral("Kube"));
        view.sortMenu()->menu()->actions().at(0)->trigger();
        EXPECT_EQ(view.sortMenu()->foreground(), Color::brandAccent());
        // The label's new size is laid out.
        EXPECT_TRUE(test::waitUntil([&] { return view.sortMenu()->size() == view.sortMenu()->sizeHint(); }));
        EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("dictionary-screen-") + theme).isEmpty());

        view.viewModel().setFilterCategory(u("技術 / 專業"));
        AddWordDialog* alert = pressCtrlD();
        ASSERT_NE(alert, nullptr);
        alert->setPalette(view.palette());
        QTest::keyClicks(alert->lineEdit(), QStringLiteral("Helm"));
        EXPECT_FALSE(test::saveScreenshot(*alert, QStringLiteral("dictionary-add-word-") + theme).isEmpty());
        alert->reject();
        EXPECT_TRUE(test::waitUntil([&] { return view.addWordAlert() == nullptr; }));
    }
}
