// The word card: its rename (start, selection, what goes out), its category menu and what a choice
// calls, its delete button and hover, its symbol, its drag payload, markup-looking and long words;
// PNGs of its states under build/screenshots/.
#include "Features/Dictionary/WordCardView.h"

#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

void enter(QWidget& widget)
{
    const QPointF inside(3, 3);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

// The texts of a menu's actions, "-" for a separator, "[x] " before a checked item.
QStringList describe(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            items.append(QStringLiteral("-"));
        else if (action->menu() != nullptr)
            items.append(action->text() + QStringLiteral(" >"));
        else
            items.append((action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text());
    }
    return items;
}

QAction* actionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class WordCardViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
        m_window.setPalette(Theme::lightPalette());
        m_column = new QVBoxLayout(&m_window);
        m_column->setContentsMargins(10, 10, 10, 10);
    }

    ModelContext& context() { return m_container->mainContext(); }

    // A card 200 pixels wide (a grid column) in a shown window.
    WordCardView* show(const QString& word, const std::optional<QString>& category, const QStringList& categories = {})
    {
        auto* card = new WordCardView(context(), word, category, categories);
        m_column->addWidget(card);
        m_window.resize(220, 60);
        m_window.show();
        card->show();
        m_column->activate();
        return card;
    }

    QPoint overWord(const WordCardView& card) const
    {
        const QRect label = card.wordLabel()->geometry();
        return QPoint(label.left() + 4, label.center().y());
    }

    test::ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    QWidget m_window;
    QVBoxLayout* m_column = nullptr;
};

} // namespace

TEST_F(WordCardViewTest, AClickOnTheWordOpensTheFieldSelectedAndReturnPassesTheUntrimmedText)
{
    QStringList renames;
    WordCardView* card = show(QStringLiteral("Kubernetes"), std::nullopt);
    card->setOnRename([&](const QString& text) { renames.append(text); });
    QApplication::setActiveWindow(&m_window);

    QTest::mouseClick(card, Qt::LeftButton, {}, overWord(*card));
    ASSERT_TRUE(card->isEditing());
    InlineTextField* field = card->renameField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(card->wordLabel()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus() && field->selectedText() == QStringLiteral("Kubernetes"); }));

    QTest::keyClicks(field, QStringLiteral("  k8s "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !renames.isEmpty(); }));
    EXPECT_EQ(renames, QStringList{QStringLiteral("  k8s ")});
    EXPECT_FALSE(card->isEditing());
    // The card shows its own word until its creator builds it anew.
    EXPECT_FALSE(card->wordLabel()->isHidden());
    EXPECT_EQ(card->wordLabel()->fullText(), QStringLiteral("Kubernetes"));
}

TEST_F(WordCardViewTest, AnUnchangedOrEmptiedRenameStillGoesOut)
{
    struct Case {
        const char* name;
        bool clear;
        QString expected;
    };
    const Case cases[] = {{"unchanged", false, QStringLiteral("Kubernetes")}, {"emptied", true, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList renames;
        WordCardView* card = show(QStringLiteral("Kubernetes"), std::nullopt);
        card->setOnRename([&](const QString& text) { renames.append(text); });
        QApplication::setActiveWindow(&m_window);
        card->startEditing();
        InlineTextField* field = card->renameField();
        ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
        if (c.clear)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(test::waitUntil([&] { return !renames.isEmpty(); }));
        EXPECT_EQ(renames, QStringList{c.expected});
        delete card;
    }
}

TEST_F(WordCardViewTest, WithoutARenameActionAClickOnTheWordDoesNothing)
{
    WordCardView* card = show(QStringLiteral("Kubernetes"), std::nullopt);
    QTest::mouseClick(card, Qt::LeftButton, {}, overWord(*card));
    EXPECT_FALSE(card->isEditing());
    EXPECT_EQ(card->renameField(), nullptr);
}

TEST_F(WordCardViewTest, TheCategoryMenuChecksTheWordsCategoryAndCallsOnlyForAnotherOne)
{
    const QStringList categories = {u("人名"), u("<b>R&D</b>"), u("Zeta")};
    struct Case {
        const char* name;
        std::optional<QString> category;
        QStringList items;
        QString choice;
        QList<std::optional<QString>> calls;
    };
    const Case cases[] = {
        {"uncategorised, moved to a category", std::nullopt,
         {u("[x] 未分類"), u("-"), u("人名"), u("<b>R&&D</b>"), u("Zeta")}, u("<b>R&&D</b>"), {u("<b>R&D</b>")}},
        {"uncategorised, 未分類 again", std::nullopt, {u("[x] 未分類"), u("-"), u("人名"), u("<b>R&&D</b>"), u("Zeta")},
         u("未分類"), {}},
        {"in a category, the same again", u("Zeta"), {u("未分類"), u("-"), u("人名"), u("<b>R&&D</b>"), u("[x] Zeta")},
         u("Zeta"), {}},
        {"in a category, to none", u("Zeta"), {u("未分類"), u("-"), u("人名"), u("<b>R&&D</b>"), u("[x] Zeta")},
         u("未分類"), {std::nullopt}},
        {"a category the menu does not list", u("zeta"), {u("未分類"), u("-"), u("人名"), u("<b>R&&D</b>"), u("Zeta")},
         u("Zeta"), {u("Zeta")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::optional<QString>> calls;
        int deletes = 0;
        WordCardView* card = show(QStringLiteral("Kubernetes"), c.category, categories);
        card->setOnCategoryChange([&](const std::optional<QString>& category) { calls.append(category); });
        card->setOnDelete([&] { ++deletes; });
        // Owned by the card.
        QMenu* menu = card->makeContextMenu();
        EXPECT_EQ(describe(*menu), (QStringList{u("分類 >"), u("-"), u("刪除")}));
        QMenu* categoryMenu = menu->actions().at(0)->menu();
        ASSERT_NE(categoryMenu, nullptr);
        EXPECT_EQ(describe(*categoryMenu), c.items);
        QAction* choice = actionNamed(*categoryMenu, c.choice);
        ASSERT_NE(choice, nullptr);
        choice->trigger();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(deletes, 0);
        delete card;
    }
}

TEST_F(WordCardViewTest, WithoutAMoveActionTheMenuOnlyDeletesAndAnEmptyListLeavesTheNoneChoice)
{
    int deletes = 0;
    WordCardView* card = show(QStringLiteral("Kubernetes"), std::nullopt, {u("人名")});
    card->setOnDelete([&] { ++deletes; });
    QMenu* menu = card->makeContextMenu();
    EXPECT_EQ(describe(*menu), QStringList{u("刪除")});
    menu->actions().at(0)->trigger();
    EXPECT_EQ(deletes, 1);

    WordCardView* bare = show(QStringLiteral("Helm"), std::nullopt, {});
    bare->setOnCategoryChange([](const std::optional<QString>&) {});
    QMenu* bareMenu = bare->makeContextMenu();
    EXPECT_EQ(describe(*bareMenu->actions().at(0)->menu()), (QStringList{u("[x] 未分類"), u("-")}));
}

TEST_F(WordCardViewTest, TheDeleteButtonShowsWhileHoveredAndNotWhileRenaming)
{
    int deletes = 0;
    WordCardView* card = show(QStringLiteral("Kubernetes"), std::nullopt);
    card->setOnRename([](const QString&) {});
    card->setOnDelete([&] { ++deletes; });
    EXPECT_FALSE(card->showsDeleteButton());
    EXPECT_EQ(card->backgroundFill().alpha(), 0);

    enter(*card);
    EXPECT_TRUE(card->isHovering());
    EXPECT_TRUE(card->showsDeleteButton());
    EXPECT_EQ(card->backgroundFill(), Theme::withOpacity(Theme::primary(Theme::lightPalette()), 0.04));
    // 8 pixels inside the trailing edge, centred.
    const QRect button = card->deleteButton()->geometry();
    EXPECT_EQ(button.right() + 1, card->width() - WordCardView::deleteButtonTrailing);
    EXPECT_EQ(button.size(), QSize(24, 24));
    QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(deletes, 1);

    card->startEditing();
    EXPECT_TRUE(card->isHovering());
    EXPECT_FALSE(card->showsDeleteButton());
    leave(*card);
    EXPECT_FALSE(card->isHovering());
    EXPECT_FALSE(card->showsDeleteButton());
}

TEST_F(WordCardViewTest, TheSymbolIsTheCategorysAndTheDragCarriesTheWord)
{
    auto row = std::make_shared<DictionaryCategoryMeta>(u("Zeta"), std::nullopt, QStringLiteral("star.fill"));
    context().insert(row);
    context().save();
    struct Case {
        const char* name;
        std::optional<QString> category;
        QString symbol;
    };
    const Case cases[] = {
        {"none", std::nullopt, QStringLiteral("tray")},
        {"empty name", QString(), QStringLiteral("tray")},
        {"built-in", u("人名"), QStringLiteral("person.fill")},
        {"own row", u("Zeta"), QStringLiteral("star.fill")},
        {"no row, not built-in", u("Other"), QStringLiteral("folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCardView* card = show(u("<b>R&D</b>"), c.category);
        EXPECT_EQ(card->symbolName(), c.symbol);
        const std::unique_ptr<QMimeData> data(card->makeDragData());
        EXPECT_TRUE(data->hasText());
        EXPECT_EQ(data->text(), u("<b>R&D</b>"));
        // The word as typed, never as markup.
        EXPECT_EQ(card->wordLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(card->wordLabel()->text(), u("<b>R&D</b>"));
        delete card;
    }
}

TEST_F(WordCardViewTest, ALongWordIsCutAtTheTailOnOneLine)
{
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious-and-then-some");
    WordCardView* card = show(word, std::nullopt);
    EXPECT_EQ(card->height(), WordCardView::cardHeight);
    EXPECT_TRUE(card->wordLabel()->text().endsWith(QChar(0x2026))) << card->wordLabel()->text().toStdString();
    EXPECT_TRUE(word.startsWith(card->wordLabel()->text().chopped(1)));
}

TEST_F(WordCardViewTest, RendersPlainHoveredAndEditing)
{
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        m_window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        const char* states[] = {"plain", "hovered", "editing"};
        for (const char* state : states) {
            SCOPED_TRACE(state);
            WordCardView* card = show(u("語音辨識"), u("技術 / 專業"));
            card->setOnRename([](const QString&) {});
            if (QByteArray(state) == "hovered")
                enter(*card);
            if (QByteArray(state) == "editing") {
                enter(*card);
                card->startEditing();
            }
            EXPECT_FALSE(test::saveScreenshot(m_window, QStringLiteral("dictionary-card-%1-%2").arg(QLatin1String(state), theme))
                             .isEmpty());
            delete card;
        }
    }
}
