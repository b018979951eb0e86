#include "Widgets/IconPickerButton.h"

#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/IconPickerCell.h"
#include "Widgets/IconPickerPopover.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

// A window holding the picker button, and a window of its own to click "elsewhere", well away
// from where the popup opens.
struct PickerWindow {
    explicit PickerWindow(const QString& current)
    {
        window.setGeometry(20, 20, 300, 120);
        auto* layout = new QVBoxLayout(&window);
        picker = new IconPickerButton(current, &window);
        layout->addWidget(picker);
        elsewhere.setText(QStringLiteral("elsewhere"));
        elsewhere.setGeometry(560, 20, 150, 40);
        window.show();
        elsewhere.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    }
    ~PickerWindow()
    {
        // Leave no popup open for the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QWidget window;
    IconPickerButton* picker = nullptr;
    QPushButton elsewhere;
};

// A click delivered as the window system delivers it (through the widget's window), so that an
// open popup sees it first, as it does for real presses.
void windowClick(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

QStringList markedNames(const IconPickerPopover& popover)
{
    QStringList marked;
    for (const IconPickerCell* cell : popover.cells()) {
        if (cell->isCurrent())
            marked.append(cell->name());
    }
    return marked;
}

TEST(IconPicker, GridShowsTheFixedListInOrderWithOnlyTheCurrentIconMarked)
{
    const QStringList& names = IconPickerButton::iconNames();
    ASSERT_EQ(names.size(), 59);
    EXPECT_EQ(names.first(), QStringLiteral("person.fill"));
    EXPECT_EQ(names.last(), QStringLiteral("key.fill"));
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 59);

    for (const auto& [current, marked] : {std::pair{QStringLiteral("star.fill"), QStringList{"star.fill"}},
                                          std::pair{QStringLiteral("folder"), QStringList{"folder"}},
                                          // Outside the list (a synced icon): shown on the button, no cell marked.
                                          std::pair{QStringLiteral("tortoise.fill"), QStringList{}}}) {
        SCOPED_TRACE(current.toStdString());
        PickerWindow ui(current);
        QTest::mouseClick(ui.picker, Qt::LeftButton);
        ASSERT_NE(ui.picker->popover(), nullptr);
        QStringList shown;
        for (const IconPickerCell* cell : ui.picker->popover()->cells())
            shown.append(cell->name());
        EXPECT_EQ(shown, names);
        EXPECT_EQ(markedNames(*ui.picker->popover()), marked);
        EXPECT_EQ(ui.picker->currentIcon(), current);
    }
}

TEST(IconPicker, APickCallsOnSelectWhileOpenThenCloses)
{
    for (const QString& pick : {QStringLiteral("house.fill"), QStringLiteral("star.fill")}) {
        SCOPED_TRACE(pick.toStdString());
        PickerWindow ui(QStringLiteral("star.fill"));
        QStringList selected;
        QList<bool> openDuringSelect;
        ui.picker->setOnSelect([&](const QString& name) {
            selected.append(name);
            openDuringSelect.append(ui.picker->isPopoverOpen());
        });
        QSignalSpy openChanges(ui.picker, &IconPickerButton::popoverOpenChanged);

        QTest::mouseClick(ui.picker, Qt::LeftButton);
        ASSERT_NE(ui.picker->popover(), nullptr);
        IconPickerCell* cell = ui.picker->popover()->cells().at(IconPickerButton::iconNames().indexOf(pick));
        QTest::mouseClick(cell, Qt::LeftButton);

        // Picking the current icon is a pick too.
        EXPECT_EQ(selected, QStringList{pick});
        EXPECT_EQ(openDuringSelect, QList<bool>{true});
        EXPECT_FALSE(ui.picker->isPopoverOpen());
        EXPECT_EQ(ui.picker->popover(), nullptr);
        ASSERT_EQ(openChanges.size(), 2);
        EXPECT_TRUE(openChanges.at(0).at(0).toBool());
        EXPECT_FALSE(openChanges.at(1).at(0).toBool());
        EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

TEST(IconPicker, IsPopoverOpenMirrorsEveryOpeningAndClosing)
{
    PickerWindow ui(QStringLiteral("bolt.fill"));
    QList<bool> writes;
    QObject::connect(ui.picker, &IconPickerButton::popoverOpenChanged, [&](bool open) { writes.append(open); });

    // Open, then a press elsewhere in the window closes it without a pick.
    int picks = 0;
    ui.picker->setOnSelect([&](const QString&) { ++picks; });
    QTest::mouseClick(ui.picker, Qt::LeftButton);
    EXPECT_TRUE(ui.picker->isPopoverOpen());
    windowClick(&ui.elsewhere);
    EXPECT_TRUE(test::waitUntil([&] { return !ui.picker->isPopoverOpen(); }));
    EXPECT_EQ(writes, (QList<bool>{true, false}));

    // Open, then a press on the button itself closes it and does not open it again.
    windowClick(ui.picker);
    EXPECT_TRUE(ui.picker->isPopoverOpen());
    windowClick(ui.picker);
    EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.picker->isPopoverOpen());
    EXPECT_EQ(writes, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(picks, 0);
}

TEST(IconPicker, ButtonAndCellsShowThePointingHandAndLeaveTheKeyboardAlone)
{
    PickerWindow ui(QStringLiteral("bolt.fill"));
    EXPECT_EQ(ui.picker->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ui.picker->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(ui.picker, Qt::LeftButton);
    ASSERT_NE(ui.picker->popover(), nullptr);
    for (const IconPickerCell* cell : ui.picker->popover()->cells()) {
        EXPECT_EQ(cell->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(cell->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(cell->size(), QSize(32, 32));
    }
}

TEST(IconPicker, RendersTheIconGridInLightAndDark)
{
    for (const bool dark : {false, true}) {
        PickerWindow ui(QStringLiteral("heart.fill"));
        ui.window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        QTest::mouseClick(ui.picker, Qt::LeftButton);
        IconPickerPopover* popover = ui.picker->popover();
        ASSERT_NE(popover, nullptr);
        // Six columns of 32 with spacing 4 and padding 10: 10 + 6·32 + 5·4 + 10.
        EXPECT_EQ(popover->width(), 232);
        EXPECT_EQ(Theme::isDark(popover->palette()), dark);
        EXPECT_FALSE(test::saveScreenshot(*popover, dark ? QStringLiteral("icon-picker-dark")
                                                         : QStringLiteral("icon-picker-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
