// The dictionary sidebar's category row and fixed tab: what a drop does (called, flashed,
// accepted), which fill wins, clicks during a rename, long and markup-looking names, the context
// menu, the hover cursor of the divider; PNGs of each state under build/screenshots/.
#include "Features/Dictionary/CategorySidebarItem.h"
#include "Features/Dictionary/CategoryTabItem.h"
#include "Features/Dictionary/DropTargetFeedback.h"
#include "Localization/Color.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A drag of `text` over the widget (entering it), then its drop. Returns whether the drop was
// accepted.
struct DragOutcome {
    bool enterAccepted;
    bool dropAccepted;
};

bool sendDragEnter(QWidget& widget, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &enter);
    return enter.isAccepted();
}

bool sendDrop(QWidget& widget, const QMimeData& data)
{
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &drop);
    return drop.isAccepted();
}

void sendDragLeave(QWidget& widget)
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&widget, &leave);
}

QMimeData* textData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

QColor primaryAt(double opacity)
{
    return Theme::withOpacity(Theme::primary(Theme::lightPalette()), opacity);
}

QColor accentAt(double opacity)
{
    return Theme::withOpacity(Color::brandAccent(), opacity);
}

// A row or tab in a light window as wide as a sidebar column.
class Shown {
public:
    explicit Shown(int width = 150)
    {
        window.setPalette(Theme::lightPalette());
        column = new QVBoxLayout(&window);
        column->setContentsMargins(10, 10, 10, 10);
        window.resize(width + 20, 60);
    }
    template <class T>
    T* add(T* widget)
    {
        column->addWidget(widget);
        window.show();
        widget->show();
        column->activate();
        return widget;
    }

    QWidget window;
    QVBoxLayout* column;
};

CategorySidebarItem::Actions dropping(std::function<void(const QStringList&)> onDrop)
{
    CategorySidebarItem::Actions actions;
    actions.onDrop = std::move(onDrop);
    return actions;
}

CategorySidebarItem::Actions tapping(std::function<void()> onTap)
{
    CategorySidebarItem::Actions actions;
    actions.onTap = std::move(onTap);
    return actions;
}

CategorySidebarItem::Actions committing(std::function<void()> onCommitEdit)
{
    CategorySidebarItem::Actions actions;
    actions.onCommitEdit = std::move(onCommitEdit);
    return actions;
}

CategorySidebarItem::Actions renamingOrDeleting(std::function<void()> onStartEdit, std::function<void()> onDelete)
{
    CategorySidebarItem::Actions actions;
    actions.onStartEdit = std::move(onStartEdit);
    actions.onDelete = std::move(onDelete);
    return actions;
}

CategorySidebarItem* makeRow(const QString& cat, bool selected, bool editing, CategorySidebarItem::Actions actions = {},
                             int count = 3)
{
    return new CategorySidebarItem(cat, QStringLiteral("folder"), count, selected, editing, std::move(actions));
}

} // namespace

TEST(CategoryItems, DropsCallTheActionAndFlashButAreAcceptedOnlyWithText)
{
    struct Case {
        const char* name;
        bool row;
        bool withAction;
        const char* text;
        bool targets;
        bool called;
        bool accepted;
    };
    const Case cases[] = {
        {"row, a word", true, true, "Kubernetes", true, true, true},
        {"row, empty text", true, true, "", true, true, false},
        {"tab with action, a word", false, true, "Kubernetes", true, true, true},
        {"tab with action, empty text", false, true, "", true, true, false},
        {"tab without action, a word", false, false, "Kubernetes", false, false, false},
        {"tab without action, empty text", false, false, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> drops;
        auto onDrop = [&](const QStringList& strings) { drops.append(strings); };
        Shown shown;
        QWidget* target = nullptr;
        std::function<bool()> targeted;
        std::function<bool()> flashing;
        std::function<double()> flash;
        if (c.row) {
            auto* row = shown.add(makeRow(u("專案"), false, false, dropping(onDrop)));
            target = row;
            targeted = [row] { return row->isTargeted(); };
            flashing = [row] { return row->isFlashing(); };
            flash = [row] { return row->flashOpacity(); };
        } else {
            auto* tab = shown.add(new CategoryTabItem(QStringLiteral("tray"), u("未分類"), 2, false, [] {},
                                                      c.withAction ? std::function<void(const QStringList&)>(onDrop)
                                                                   : std::function<void(const QStringList&)>()));
            EXPECT_EQ(tab->acceptDrops(), c.withAction);
            target = tab;
            targeted = [tab] { return tab->isTargeted(); };
            flashing = [tab] { return tab->isFlashing(); };
            flash = [tab] { return tab->flashOpacity(); };
        }
        const std::unique_ptr<QMimeData> data(textData(u(c.text)));
        EXPECT_EQ(sendDragEnter(*target, *data), c.targets);
        EXPECT_EQ(targeted(), c.targets);
        EXPECT_EQ(sendDrop(*target, *data), c.accepted);
        EXPECT_FALSE(targeted());
        if (c.called) {
            ASSERT_EQ(drops.size(), 1);
            EXPECT_EQ(drops.first(), *c.text ? QStringList{u(c.text)} : QStringList());
            EXPECT_TRUE(flashing());
            EXPECT_TRUE(test::waitUntil([&] { return flash() > 0; }));
            EXPECT_TRUE(test::waitUntil([&] { return !flashing(); }));
            EXPECT_EQ(flash(), 0.0);
        } else {
            EXPECT_TRUE(drops.isEmpty());
            EXPECT_FALSE(flashing());
        }
    }
}

TEST(CategoryItems, ADragWithoutTextNeitherTargetsNorDrops)
{
    int drops = 0;
    Shown shown;
    auto* row = shown.add(makeRow(u("專案"), false, false, dropping([&](const QStringList&) { ++drops; })));
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    EXPECT_FALSE(sendDragEnter(*row, image));
    EXPECT_FALSE(row->isTargeted());
    // Leaving ends the highlight of a drag that did carry text.
    const std::unique_ptr<QMimeData> text(textData(QStringLiteral("word")));
    EXPECT_TRUE(sendDragEnter(*row, *text));
    sendDragLeave(*row);
    EXPECT_FALSE(row->isTargeted());
    EXPECT_EQ(drops, 0);
}

TEST(CategoryItems, TheFillGoesToADragThenARenameThenTheSelection)
{
    struct Case {
        const char* name;
        bool selected;
        bool editing;
        bool targeted;
        QColor fill;
    };
    const Case cases[] = {
        {"plain", false, false, false, Qt::transparent},
        {"selected", true, false, false, primaryAt(0.08)},
        {"editing", false, true, false, primaryAt(0.06)},
        {"selected and editing", true, true, false, primaryAt(0.06)},
        {"targeted", false, false, true, accentAt(0.15)},
        {"selected and targeted", true, false, true, accentAt(0.15)},
        {"editing and targeted", false, true, true, accentAt(0.15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        auto* row = shown.add(makeRow(u("專案"), c.selected, c.editing, dropping([](const QStringList&) {})));
        const std::unique_ptr<QMimeData> data(textData(QStringLiteral("word")));
        if (c.targeted)
            sendDragEnter(*row, *data);
        EXPECT_EQ(row->backgroundFill(), c.fill);
        // While renaming the count gives its room to the field.
        EXPECT_EQ(row->showsCount(), !c.editing);
    }

    struct TabCase {
        const char* name;
        bool selected;
        bool targeted;
        QColor fill;
    };
    const TabCase tabCases[] = {
        {"tab plain", false, false, Qt::transparent},
        {"tab selected", true, false, primaryAt(0.08)},
        {"tab selected and targeted", true, true, accentAt(0.15)},
    };
    for (const TabCase& c : tabCases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        auto* tab = shown.add(new CategoryTabItem(QStringLiteral("tray"), u("未分類"), 0, c.selected, [] {},
                                                  [](const QStringList&) {}));
        const std::unique_ptr<QMimeData> data(textData(QStringLiteral("word")));
        if (c.targeted)
            sendDragEnter(*tab, *data);
        EXPECT_EQ(tab->backgroundFill(), c.fill);
    }
}

TEST(CategoryItems, AClickSelectsUnlessTheRowIsRenaming)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "renaming" : "not renaming");
        int taps = 0;
        Shown shown;
        auto* row = shown.add(makeRow(u("專案"), false, editing, tapping([&] { ++taps; })));
        // The padding at the row's leading edge: neither the icon picker nor the field.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(3, row->height() / 2));
        EXPECT_EQ(taps, editing ? 0 : 1);
    }

    int taps = 0;
    Shown shown;
    auto* tab = shown.add(new CategoryTabItem(QStringLiteral("tray.full"), u("全部"), 4, false, [&] { ++taps; }));
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    EXPECT_EQ(taps, 1);
}

TEST(CategoryItems, TheRenameFieldHoldsTheBoundTextAndCommitsOnReturn)
{
    int commits = 0;
    QStringList edits;
    Shown shown;
    auto* row = shown.add(makeRow(u("專案"), true, true, committing([&] { ++commits; })));
    QObject::connect(row, &CategorySidebarItem::editTextChanged, [&](const QString& text) { edits.append(text); });
    row->setEditText(u("專案"));
    InlineTextField* field = row->editableLabel()->textField();
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(&shown.window);
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus() && field->selectedText() == u("專案"); }));
    QTest::keyClicks(field, QStringLiteral("X"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return commits == 1; }));
    EXPECT_EQ(edits.value(edits.size() - 1), QStringLiteral("X"));
}

TEST(CategoryItems, LongAndMarkupNamesShowLiterallyCutAtTheTailWithTheWholeNameInTheTooltip)
{
    struct Case {
        const char* name;
        QString cat;
        QString display;
        bool cut;
    };
    const Case cases[] = {
        {"markup", u("<b>R&D</b>"), u("<b>R&D</b>"), false},
        {"long", u("A category whose name is far longer than the sidebar"),
         u("A category whose name is far longer than the sidebar"), true},
        {"built-in", u("人名"), u("人名"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The widest sidebar.
        Shown shown(220);
        auto* row = shown.add(makeRow(c.cat, false, false));
        EXPECT_EQ(row->cat(), c.cat);
        EXPECT_EQ(row->displayName(), c.display);
        QTextDocument tooltip;
        tooltip.setHtml(row->toolTip());
        EXPECT_EQ(tooltip.toPlainText(), c.display);
        if (c.cut) {
            EXPECT_TRUE(row->shownName().endsWith(QChar(0x2026))) << row->shownName().toStdString();
            EXPECT_TRUE(c.display.startsWith(row->shownName().chopped(1)));
        } else {
            EXPECT_EQ(row->shownName(), c.display);
        }
        EXPECT_EQ(row->countText(), QStringLiteral("3"));
        EXPECT_TRUE(row->showsCount());

        auto* tab = shown.add(new CategoryTabItem(QStringLiteral("tray"), c.display, 7, false, [] {}));
        if (c.cut)
            EXPECT_TRUE(tab->shownLabel().endsWith(QChar(0x2026)));
        else
            EXPECT_EQ(tab->shownLabel(), c.display);
        EXPECT_FALSE(tab->countText().isEmpty());
    }
}

TEST(CategoryItems, TheRowMenuRenamesOrDeletes)
{
    int starts = 0;
    int deletes = 0;
    Shown shown;
    auto* row = shown.add(makeRow(u("<b>R&D</b>"), false, false,
                                  renamingOrDeleting([&] { ++starts; }, [&] { ++deletes; })));
    std::unique_ptr<QMenu> menu(row->makeContextMenu());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), u("編輯名稱"));
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2)->text(), u("刪除分類"));
    actions.at(0)->trigger();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(deletes, 0);
    actions.at(2)->trigger();
    EXPECT_EQ(deletes, 1);
}

TEST(CategoryItems, HoveringInAndOutLeavesTheCursorStackAsItWas)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    updateHoverCursor(true, QCursor(Qt::SplitHCursor));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitHCursor);
    updateHoverCursor(false, QCursor(Qt::SplitHCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CategoryItems, RendersEachStateOfRowAndTab)
{
    struct RowState {
        const char* file;
        bool selected;
        bool editing;
        bool targeted;
    };
    const RowState rows[] = {
        {"plain", false, false, false},
        {"selected", true, false, false},
        {"editing", false, true, false},
        {"drop-target", false, false, true},
        {"selected-targeted", true, false, true},
    };
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const RowState& state : rows) {
            SCOPED_TRACE(state.file);
            Shown shown;
            shown.window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            auto* row = new CategorySidebarItem(u("技術 / 專業"), QStringLiteral("wrench.fill"), 12, state.selected,
                                                state.editing, dropping([](const QStringList&) {}));
            shown.add(row);
            row->setEditText(u("技術 / 專業"));
            const std::unique_ptr<QMimeData> data(textData(QStringLiteral("word")));
            if (state.targeted) {
                sendDragEnter(*row, *data);
                // The highlight has come all the way in.
                ASSERT_TRUE(test::waitUntil([&] { return row->highlightAmount() == 1.0; }));
            }
            EXPECT_FALSE(test::saveScreenshot(shown.window, QStringLiteral("dictionary-row-%1-%2").arg(state.file, theme))
                             .isEmpty());
        }
        for (const bool selected : {false, true}) {
            Shown shown;
            shown.window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            shown.add(new CategoryTabItem(QStringLiteral("tray.full"), u("全部"), 128, selected, [] {}));
            EXPECT_FALSE(test::saveScreenshot(shown.window, QStringLiteral("dictionary-tab-%1-%2")
                                                                .arg(selected ? u("selected") : u("plain"), theme))
                             .isEmpty());
        }
    }
}
