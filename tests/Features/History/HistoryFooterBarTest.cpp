#include "Features/History/HistoryFooterBar.h"

#include "Foundation/UserDefaults.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

const QString key = QStringLiteral("retentionDays");

class HistoryFooterBarTest : public testing::Test {
protected:
    // A pick as the user makes it: the keyboard on the closed picker.
    static void pick(HistoryFooterBar& footer, int index)
    {
        QComboBox* picker = footer.picker();
        while (picker->currentIndex() != index) {
            QTest::keyClick(picker, picker->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_GE(picker->currentIndex(), 0);
        }
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("settings.json"))};
};

TEST_F(HistoryFooterBarTest, ShowsTheStoredValueNinetyWhenAbsentAndWritesNothingByItself)
{
    struct Case {
        std::optional<qint64> stored;
        int shownIndex;  // -1: no choice
    };
    const QList<Case> cases = {{std::nullopt, 2}, {30, 0}, {60, 1}, {90, 2}, {45, -1}, {0, -1}, {365, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored)
            defaults.setInteger(key, *c.stored);
        else
            defaults.remove(key);
        HistoryFooterBar footer(defaults);
        EXPECT_EQ(footer.picker()->currentIndex(), c.shownIndex);
        QCoreApplication::processEvents();
        EXPECT_EQ(defaults.hasStoredValue(key), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(defaults.integerForKey(key), *c.stored);
        }
    }
}

TEST_F(HistoryFooterBarTest, APickStoresItsValueAtOnce)
{
    HistoryFooterBar footer(defaults);
    EXPECT_EQ(footer.picker()->count(), 3);
    EXPECT_EQ(footer.picker()->itemText(0), QStringLiteral("保留 30 天"));
    EXPECT_EQ(footer.picker()->itemText(1), QStringLiteral("保留 60 天"));
    EXPECT_EQ(footer.picker()->itemText(2), QStringLiteral("保留 90 天"));
    for (const int index : {0, 1, 2, 0}) {
        pick(footer, index);
        EXPECT_TRUE(defaults.hasStoredValue(key));
        EXPECT_EQ(defaults.integerForKey(key), HistoryFooterBar::choices().at(index));
    }
}

TEST_F(HistoryFooterBarTest, FollowsValuesWrittenElsewhereAndLeavesAnUnknownOneAlone)
{
    HistoryFooterBar footer(defaults);
    defaults.setInteger(key, 30);
    EXPECT_EQ(footer.picker()->currentIndex(), 0);
    defaults.setInteger(key, 45);
    EXPECT_EQ(footer.picker()->currentIndex(), -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults.integerForKey(key), 45);
    defaults.remove(key);
    EXPECT_EQ(footer.picker()->currentIndex(), 2);
    EXPECT_FALSE(defaults.hasStoredValue(key));

    // From no choice, a pick stores.
    defaults.setInteger(key, 45);
    pick(footer, 1);
    EXPECT_EQ(defaults.integerForKey(key), 60);
}

TEST_F(HistoryFooterBarTest, ScreenshotOverTheList)
{
    defaults.setInteger(key, 60);
    for (const bool dark : {false, true}) {
        // The bottom of a list, with the bar floating over it.
        QWidget screen;
        screen.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        screen.setAutoFillBackground(true);
        screen.resize(829, 120);
        auto* list = new QLabel(QStringLiteral("今天 09:41 — 一筆聽寫紀錄的文字，延伸到底部的工具列之下。"), &screen);
        list->setGeometry(24, 40, 781, 60);
        auto* footer = new HistoryFooterBar(defaults, &screen);
        footer->resize(829, footer->sizeHint().height());
        footer->move(0, screen.height() - footer->height());
        screen.show();
        EXPECT_FALSE(test::saveScreenshot(screen, dark ? QStringLiteral("history-footer-dark")
                                                       : QStringLiteral("history-footer-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
