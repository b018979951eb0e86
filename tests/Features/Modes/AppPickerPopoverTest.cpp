// The application picker over a store file: which applications it lists for a mode and a search
// text, what a click on a row binds, how it closes and what that does to the editor's flag, and
// its rows as painted (PNGs under build/screenshots/).
#include "Features/Modes/AppPickerPopover.h"

#include "Features/Modes/AppPickerRow.h"
#include "Features/Modes/ModesStoreTestBase.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

QStringList idsOf(const QList<InstalledApp>& apps)
{
    QStringList ids;
    for (const InstalledApp& app : apps)
        ids << app.bundleID;
    return ids;
}

// A coloured square standing for an application's icon.
QIcon squareIcon(QColor color)
{
    QPixmap pixmap(36, 36);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class AppPickerPopoverTest : public ModesStoreTestBase {
protected:
    void SetUp() override
    {
        ModesStoreTestBase::SetUp();
        m_window.setPalette(Theme::lightPalette());
        m_window.resize(400, 120);
        m_anchor->move(20, 20);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_mode = addMode(u("Mail"), 0, false, {u("org.example.Bound")});
        InstalledApp::setCachedApps({});
    }
    void TearDown() override
    {
        // Leave no popup open for the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        delete m_popover.data();
        InstalledApp::setCachedApps({});
    }

    // The cache as the launch scan would leave it (sorted by name).
    static void fillCache()
    {
        InstalledApp::setCachedApps({
            {u("org.example.Bound"), u("Already Bound"), {}, squareIcon(Qt::darkGray)},
            {u("org.mozilla.firefox"), u("Firefox"), {}, squareIcon(QColor(230, 110, 20))},
            {u("org.gnome.TextEditor"), u("Text Editor"), {}, squareIcon(QColor(60, 140, 220))},
            {u("org.example.spaced"), u("Two  Spaces"), {}, squareIcon(QColor(120, 180, 80))},
            {u("code"), u("Visual Studio Code"), {}, squareIcon(QColor(40, 120, 200))},
            {u("org.example.VeryLongName"), u("An application with a name far too long for one row of the picker"), {},
             squareIcon(QColor(180, 60, 160))},
        });
    }

    AppPickerPopover& open()
    {
        delete m_popover.data();
        m_model.setShowAppPicker(true);
        m_popover = new AppPickerPopover(m_mode, m_model, context(), m_anchor);
        m_popover->popup();
        EXPECT_TRUE(waitUntil([&] { return m_popover->isVisible(); }));
        return *m_popover;
    }

    QPoint rowCentre(int row) const
    {
        return m_popover->listView()->visualRect(m_popover->listView()->model()->index(row, 0)).center();
    }

    void hover(const QPoint& position)
    {
        QWidget* viewport = m_popover->listView()->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(position));
        QHoverEvent event(QEvent::HoverMove, QPointF(position), global, QPointF(-1, -1));
        QCoreApplication::sendEvent(viewport, &event);
    }

    QWidget m_window;
    QPushButton* m_anchor = new QPushButton(u("+"), &m_window);
    std::shared_ptr<DictationMode> m_mode;
    QPointer<AppPickerPopover> m_popover;
};

TEST_F(AppPickerPopoverTest, OpenedBeforeTheScanEndsItIsEmptyWithoutAMessageUntilItsRowsAreBuiltAgain)
{
    AppPickerPopover& picker = open();
    EXPECT_TRUE(picker.shownApps().isEmpty());
    EXPECT_EQ(picker.listView()->model()->rowCount(), 0);
    for (const QLabel* label : picker.findChildren<QLabel*>())
        EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
    EXPECT_EQ(picker.searchField()->placeholderText(), QString::fromUtf8("搜尋 App…"));
    EXPECT_EQ(picker.width(), 320);
    EXPECT_FALSE(saveScreenshot(picker, u("modes-app-picker-empty")).isEmpty());

    // The scan ends: the open picker is not told, and shows the list once the search text changes.
    fillCache();
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.listView()->model()->rowCount(), 0);
    picker.setSearchText(u("o"));
    EXPECT_EQ(picker.listView()->model()->rowCount(), 5);
}

TEST_F(AppPickerPopoverTest, ListsUnboundApplicationsWhoseNameOrIdContainsTheSearchText)
{
    fillCache();
    AppPickerPopover& picker = open();
    EXPECT_EQ(picker.boundBundleIDs(), QSet<QString>{u("org.example.Bound")});
    struct Case {
        const char* search;
        QStringList ids;
    };
    const QStringList unbound = {u("org.mozilla.firefox"), u("org.gnome.TextEditor"), u("org.example.spaced"), u("code"),
                                 u("org.example.VeryLongName")};
    const Case cases[] = {
        {"", unbound},
        {"fire", {u("org.mozilla.firefox")}},
        {"FIREFOX", {u("org.mozilla.firefox")}},            // case does not count
        {"gnome", {u("org.gnome.TextEditor")}},             // only in the identifier
        {"texteditor", {u("org.gnome.TextEditor")}},
        {" ", {u("org.gnome.TextEditor"), u("org.example.spaced"), u("code"), u("org.example.VeryLongName")}},
        {"  ", {u("org.example.spaced")}},                  // a run of blanks, not trimmed
        {" fire", {}},
        {"bound", {}},                                     // bound applications never show
        {"xyzzy", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        picker.setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(idsOf(picker.shownApps()), c.ids);
        ASSERT_EQ(picker.listView()->model()->rowCount(), c.ids.size());
        for (int row = 0; row < c.ids.size(); ++row) {
            EXPECT_EQ(picker.listView()->model()->index(row, 0).data(AppPickerRow::bundleIDRole).toString(),
                      c.ids.at(row));
        }
    }
}

TEST_F(AppPickerPopoverTest, AClickBindsTheApplicationClosesThePickerAndLeavesItOutNextTime)
{
    fillCache();
    open();
    m_popover->setSearchText(u("TEXT"));
    ASSERT_EQ(idsOf(m_popover->shownApps()), QStringList{u("org.gnome.TextEditor")});
    QSignalSpy flag(&m_model, &ModesViewModel::showAppPickerChanged);
    QTest::mouseClick(m_popover->listView()->viewport(), Qt::LeftButton, {}, rowCentre(0));

    EXPECT_FALSE(m_model.showAppPicker());
    EXPECT_EQ(flag.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return m_popover.isNull(); }));
    QStringList bound;
    QStringList names;
    for (const auto& binding : m_mode->appBindings()) {
        bound << binding->bundleID();
        names << binding->displayName();
    }
    EXPECT_EQ(bound, (QStringList{u("org.example.Bound"), u("org.gnome.TextEditor")}));
    EXPECT_EQ(names.last(), u("Text Editor"));
    EXPECT_FALSE(context().hasChanges());  // saved
    EXPECT_TRUE(dirtyMarks().contains(m_mode->id()));

    // Reopened: a fresh search, and the new binding is not offered again.
    AppPickerPopover& again = open();
    EXPECT_TRUE(again.searchText().isEmpty());
    EXPECT_FALSE(idsOf(again.shownApps()).contains(u("org.gnome.TextEditor")));
    EXPECT_EQ(again.shownApps().size(), 4);
}

TEST_F(AppPickerPopoverTest, AClickOutsideClosesItAndClearsTheFlagAndClearingTheFlagClosesIt)
{
    fillCache();
    open();
    // Delivered as the window system delivers it, so that the open popup sees it first.
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {}, QPoint(380, 100));
    EXPECT_TRUE(waitUntil([&] { return m_popover.isNull(); }));
    EXPECT_FALSE(m_model.showAppPicker());

    open();
    m_model.setShowAppPicker(false);
    EXPECT_TRUE(waitUntil([&] { return m_popover.isNull(); }));
}

TEST_F(AppPickerPopoverTest, RowsShowHoverWithTheHandCursorAndGrowToTheirLimit)
{
    fillCache();
    AppPickerPopover& picker = open();
    QWidget* viewport = picker.listView()->viewport();
    // Five rows of 52 and the padding fit under the limit; no scroll bar.
    EXPECT_EQ(picker.listView()->height(), 5 * 52 + 8);

    const QImage plain = picker.grab().toImage();
    hover(rowCentre(1));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    const QImage hovered = picker.grab().toImage();
    // The fill lies inset 4 from the edges of the hovered row, and nowhere else.
    const QPoint row1 = picker.listView()->viewport()->mapTo(&picker, rowCentre(1));
    const QPoint row2 = picker.listView()->viewport()->mapTo(&picker, rowCentre(2));
    EXPECT_NE(hovered.pixelColor(8, row1.y()), plain.pixelColor(8, row1.y()));
    EXPECT_EQ(hovered.pixelColor(2, row1.y()), plain.pixelColor(2, row1.y()));
    EXPECT_EQ(hovered.pixelColor(8, row2.y()), plain.pixelColor(8, row2.y()));
    EXPECT_FALSE(saveScreenshot(picker, u("modes-app-picker-rows-hovered")).isEmpty());

    // Below the last row (the padding) the pointer is an arrow again.
    hover(QPoint(rowCentre(4).x(), viewport->height() - 2));
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);

    picker.setSearchText(u("ED"));
    EXPECT_EQ(picker.listView()->height(), 2 * 52 + 8);
    // The popup follows its list.
    EXPECT_EQ(picker.height(), picker.listView()->geometry().bottom() + 1);
    EXPECT_FALSE(saveScreenshot(picker, u("modes-app-picker-searching")).isEmpty());

    // Many applications: the list stops at 380 and scrolls.
    QList<InstalledApp> many;
    for (int index = 0; index < 20; ++index)
        many.append({u("org.example.App%1").arg(index), u("Application %1").arg(index), {}, squareIcon(Qt::gray)});
    InstalledApp::setCachedApps(many);
    picker.setSearchText(u("app"));
    EXPECT_EQ(picker.listView()->height(), 380);
    EXPECT_EQ(picker.height(), picker.listView()->geometry().bottom() + 1);
    EXPECT_TRUE(waitUntil([&] { return picker.listView()->verticalScrollBar()->maximum() > 0; }));

    picker.setPalette(Theme::darkPalette());
    fillCache();
    picker.setSearchText({});
    hover(rowCentre(0));
    EXPECT_FALSE(saveScreenshot(picker, u("modes-app-picker-rows-hovered-dark")).isEmpty());
}

} // namespace
