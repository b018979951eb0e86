// The yearly activity grid on the test clock (Europe/Berlin, see CMakeLists.txt): the weeks it
// builds and when it asks for levels, labels in two interface languages, hover and the bubble, the
// total line, and the colours of a grab.
#include "Features/Home/ActivityGridView.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Color.h"
#include "Localization/SpeechLanguage.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <limits>

namespace vantu {
namespace {

// The width the home screen gives the grid in a window of the minimum size.
constexpr int gridWidth = 781;

class ActivityGridViewTest : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        QLocale::setDefault(QLocale::system());
    }

    // A grid whose levels and characters come from the tables, counting each level asked for.
    std::unique_ptr<ActivityGridView> makeGrid(qint64 total = 0, const QString& speechLanguage = QStringLiteral("zh-TW"))
    {
        ActivityGridView::Parameters parameters;
        parameters.levelForDate = [this](const QDate& day) {
            levelCalls.append(day);
            return levels.value(day, 0);
        };
        parameters.charsForDate = [this](const QDate& day) { return characters.value(day, 0); };
        parameters.totalCharacters = total;
        auto grid = std::make_unique<ActivityGridView>(std::move(parameters));
        grid->setLocale(SpeechLanguage::locale(speechLanguage));
        grid->resize(gridWidth, grid->heightForWidth(gridWidth));
        return grid;
    }

    static void moveTo(QWidget& widget, QPointF point)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }

    test::ScopedTestClock clock{QDateTime(QDate(2026, 11, 4), QTime(12, 0))};  // a Wednesday
    QMap<QDate, int> levels;
    QMap<QDate, qint64> characters;
    QList<QDate> levelCalls;
};

TEST_F(ActivityGridViewTest, BuildsTheWeeksEndingWithTodaysAndAsksOnlyForDaysThatHaveBegun)
{
    struct Case {
        const char* name;
        QDate today;
        int futureDays;
    };
    const Case cases[] = {
        {"Monday", QDate(2026, 11, 2), 6},
        {"Wednesday", QDate(2026, 11, 4), 4},
        {"Sunday", QDate(2026, 11, 8), 0},
        // Summer time started on the Sunday of this week, 29 March.
        {"Monday after the clocks moved", QDate(2026, 3, 30), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock->setNow(QDateTime(c.today, QTime(23, 30)));
        levelCalls.clear();
        auto grid = makeGrid();
        EXPECT_TRUE(grid->columns().isEmpty());
        grid->show();

        const QDate currentMonday = c.today.addDays(1 - c.today.dayOfWeek());
        ASSERT_EQ(grid->columns().size(), 53);
        EXPECT_EQ(grid->columns().first().first(), currentMonday.addDays(-52 * 7));
        for (int column = 0; column < 53; ++column) {
            ASSERT_EQ(grid->columns().at(column).size(), 7);
            ASSERT_EQ(grid->levelGrid().at(column).size(), 7);
            ASSERT_EQ(grid->futureGrid().at(column).size(), 7);
            for (int row = 0; row < 7; ++row)
                ASSERT_EQ(grid->columns().at(column).at(row), currentMonday.addDays((column - 52) * 7 + row));
        }
        const QList<bool>& lastWeek = grid->futureGrid().last();
        EXPECT_EQ(lastWeek.count(true), c.futureDays);
        EXPECT_EQ(lastWeek.indexOf(true), c.futureDays ? 7 - c.futureDays : -1);  // today and before are not
        for (int column = 0; column < 52; ++column)
            EXPECT_FALSE(grid->futureGrid().at(column).contains(true)) << column;

        // One call per day up to today, none for a later day.
        EXPECT_EQ(levelCalls.size(), 53 * 7 - c.futureDays);
        EXPECT_EQ(QSet<QDate>(levelCalls.cbegin(), levelCalls.cend()).size(), levelCalls.size());
        for (const QDate& day : std::as_const(levelCalls))
            EXPECT_LE(day, c.today);

        // Drawing and hovering ask for nothing more.
        (void)grid->grab();
        for (int column = 40; column < 53; ++column)
            moveTo(*grid, grid->cellRect(column, 3).center());
        (void)grid->grab();
        EXPECT_EQ(levelCalls.size(), 53 * 7 - c.futureDays);
    }
}

TEST_F(ActivityGridViewTest, KeepsItsCellsUntilShownAgain)
{
    auto grid = makeGrid();
    grid->show();
    const QDate today(2026, 11, 4);
    EXPECT_EQ(grid->levelGrid().last().at(2), 0);
    levels.insert(today, 3);
    clock->setNow(QDateTime(QDate(2026, 11, 5), QTime(9, 0)));
    (void)grid->grab();
    EXPECT_EQ(grid->levelGrid().last().at(2), 0);
    EXPECT_TRUE(grid->futureGrid().last().at(3));

    grid->hide();
    grid->show();
    EXPECT_EQ(grid->levelGrid().last().at(2), 3);
    EXPECT_FALSE(grid->futureGrid().last().at(3));
}

TEST_F(ActivityGridViewTest, FillsEachDayInTheColourOfItsLevelAndOutlinesLaterDays)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QDate monday(2026, 11, 2);
        levels = {{monday.addDays(-7), 0}, {monday.addDays(-6), 1}, {monday.addDays(-5), 2},
                  {monday.addDays(-4), 3}, {monday.addDays(-3), 4}, {monday.addDays(-2), 7}};
        auto grid = makeGrid();
        QPalette palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        grid->setPalette(palette);
        grid->setAutoFillBackground(true);
        grid->show();
        const QImage image = grid->grab().toImage();
        const auto centre = [&](int column, int row) {
            return image.pixelColor(grid->cellRect(column, row).center().toPoint());
        };
        const QColor background = palette.color(QPalette::Window);

        // Level 0 lies a little off the background: darker on a light one, lighter on a dark one.
        const QColor none = centre(51, 0);
        EXPECT_EQ(dark, none.lightness() > background.lightness()) << none.name().toStdString();
        EXPECT_NE(none, background);
        // The levels grow toward the accent; above 4 draws like 4.
        const QColor accent = Color::brandAccent();
        int lastDistance = std::numeric_limits<int>::max();
        for (int row = 1; row <= 4; ++row) {
            const QColor fill = centre(51, row);
            const int distance = std::abs(fill.red() - accent.red()) + std::abs(fill.green() - accent.green())
                + std::abs(fill.blue() - accent.blue());
            EXPECT_LT(distance, lastDistance) << "level " << row;
            lastDistance = distance;
        }
        EXPECT_EQ(centre(51, 4), accent);
        EXPECT_EQ(centre(51, 5), centre(51, 4));
        // A later day is an outline: its inside is the background.
        EXPECT_EQ(centre(52, 5), background);
        EXPECT_NE(centre(52, 2), background);
    }
}

TEST_F(ActivityGridViewTest, LabelsMonthsAndWeekdaysInTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        QDate today;
        QList<QPair<int, QString>> firstMonths;
        QPair<int, QString> lastMonth;
        int monthCount;
        QStringList weekdays;
    };
    const Case cases[] = {
        // Column 0 is the week of 3 November 2025; December begins in column 4.
        {"zh-TW", QDate(2026, 11, 4), {{0, "11月"}, {4, "12月"}, {9, "1月"}}, {52, "11月"}, 13, {"週一", "週三", "週五"}},
        {"en-US", QDate(2026, 11, 4), {{0, "Nov"}, {4, "Dec"}, {9, "Jan"}}, {52, "Nov"}, 13, {"Mon", "Wed", "Fri"}},
        // Column 0 is the week of 24 November 2025 and column 1 starts December: both are labelled.
        {"zh-TW", QDate(2026, 11, 23), {{0, "11月"}, {1, "12月"}, {6, "1月"}}, {49, "11月"}, 13, {"週一", "週三", "週五"}},
        // Column 0 is the week of 1 December 2025; the last column, the week of 30 November 2026,
        // starts in a month that has its label already.
        {"en-US", QDate(2026, 12, 1), {{0, "Dec"}, {5, "Jan"}}, {48, "Nov"}, 12, {"Mon", "Wed", "Fri"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.today.toString(Qt::ISODate).toStdString());
        clock->setNow(QDateTime(c.today, QTime(8, 0)));
        auto grid = makeGrid(0, QString::fromLatin1(c.language));
        // Before the first build: weekday labels only.
        EXPECT_TRUE(grid->monthLabels().isEmpty());
        QStringList weekdays;
        for (const auto& [row, text] : grid->weekdayLabels())
            weekdays.append(QString::number(row) + QLatin1Char(' ') + text);
        EXPECT_EQ(weekdays, (QStringList{"0 " + c.weekdays.at(0), "2 " + c.weekdays.at(1), "4 " + c.weekdays.at(2)}));

        grid->show();
        const QList<QPair<int, QString>>& months = grid->monthLabels();
        ASSERT_EQ(months.size(), c.monthCount);
        EXPECT_EQ(months.mid(0, c.firstMonths.size()), c.firstMonths);
        EXPECT_EQ(months.last(), c.lastMonth);
    }
}

TEST_F(ActivityGridViewTest, PointerFindsTheDayWhoseCellOrGapItIsOver)
{
    auto grid = makeGrid();
    grid->show();
    const QRectF cell = grid->cellRect(3, 2);
    const qreal step = grid->cellStep();
    ASSERT_GT(step, 10);
    const qreal surfaceBottom = grid->surfaceRect().bottom();
    ASSERT_GT(surfaceBottom, grid->cellRect(0, 6).bottom() + 1);
    struct Case {
        const char* name;
        QPointF point;
        int column;
        int row;
    };
    const Case cases[] = {
        {"the cell", cell.center(), 3, 2},
        {"the gap to its right", QPointF(cell.right() + 1, cell.center().y()), 3, 2},
        {"the gap below it", QPointF(cell.center().x(), cell.bottom() + 1), 3, 2},
        {"the weekday band", QPointF(27, cell.center().y()), -1, -1},
        {"the month band", QPointF(cell.center().x(), 15), -1, -1},
        {"the top left corner of the first cell", QPointF(28, 16), 0, 0},
        {"the right edge", QPointF(gridWidth - 0.5, grid->cellRect(52, 1).center().y()), 52, 1},
        {"below the last row", QPointF(cell.center().x(), surfaceBottom - 0.5), 3, 6},
        {"a later day", grid->cellRect(52, 6).center(), 52, 6},
        {"the total line's band", QPointF(cell.center().x(), surfaceBottom + 2), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(*grid, grid->cellRect(10, 4).center());
        ASSERT_EQ(grid->hoveredColumn(), 10);
        moveTo(*grid, c.point);
        EXPECT_EQ(grid->hoveredColumn(), c.column);
        EXPECT_EQ(grid->hoveredRow(), c.row);
        EXPECT_EQ(grid->tooltipRect().has_value(), c.column >= 0);
    }

    QEvent leave(QEvent::Leave);
    moveTo(*grid, cell.center());
    QApplication::sendEvent(grid.get(), &leave);
    EXPECT_EQ(grid->hoveredColumn(), -1);
    EXPECT_EQ(grid->hoveredRow(), -1);
    EXPECT_FALSE(grid->tooltipRect());
}

TEST_F(ActivityGridViewTest, BubbleStandsBelowTheFirstRowAboveTheOthersAndInsideTheWidth)
{
    auto grid = makeGrid();
    grid->show();
    struct Case {
        const char* name;
        int column;
        int row;
        bool below;
    };
    const Case cases[] = {
        {"first column, first row", 0, 0, true},
        {"middle", 26, 3, false},
        {"last column", 52, 1, false},
        {"last column, first row", 52, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF cell = grid->cellRect(c.column, c.row);
        moveTo(*grid, cell.center());
        const std::optional<QRectF> bubble = grid->tooltipRect();
        ASSERT_TRUE(bubble);
        if (c.below)
            EXPECT_DOUBLE_EQ(bubble->top(), cell.bottom() + 4);
        else
            EXPECT_DOUBLE_EQ(bubble->top(), cell.top() - 28);
        EXPECT_GE(bubble->left(), 0);
        EXPECT_LE(bubble->left(), gridWidth - 140);
        const qreal centred = cell.center().x() - 70;
        EXPECT_DOUBLE_EQ(bubble->left(), std::clamp(centred, 0.0, gridWidth - 140.0));
        EXPECT_GT(bubble->width(), 16);
    }
}

TEST_F(ActivityGridViewTest, BubbleGivesTheDateAndTheDaysCharacters)
{
    const QDate busy(2026, 11, 3);
    const QDate idle(2026, 10, 20);
    const QDate later(2026, 11, 6);
    characters.insert(busy, 120);
    characters.insert(later, 50);  // never read: the day lies ahead
    struct Case {
        const char* language;
        QDate day;
        QString text;
    };
    const Case cases[] = {
        {"zh-TW", busy, "11月3日：120 字"},
        {"zh-TW", idle, "10月20日：無使用"},
        {"zh-TW", later, "11月6日"},
        {"en-US", busy, "Nov 3：120 chars"},
        {"en-US", idle, "Oct 20：No activity"},
        {"en-US", later, "Nov 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.day.toString(Qt::ISODate).toStdString());
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QString::fromLatin1(c.language));
        auto grid = makeGrid(0, QString::fromLatin1(c.language));
        EXPECT_EQ(grid->tooltipText(c.day), c.text);
    }
    // The pattern is the interface language's, the names the process locale's.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    EXPECT_EQ(makeGrid(0, QStringLiteral("en-US"))->tooltipText(later), QStringLiteral("11月 6"));
}

TEST_F(ActivityGridViewTest, TotalLineShowsFromOneCharacterGrouped)
{
    struct Case {
        const char* language;
        qint64 total;
        QString text;
    };
    const Case cases[] = {
        {"zh-TW", 0, ""},
        {"zh-TW", 1, "過去一年共 1 字"},
        {"zh-TW", 12345, "過去一年共 12,345 字"},
        {"en-US", 1234567, "1,234,567 characters in the past year"},
    };
    const int withoutTotal = makeGrid(0)->heightForWidth(gridWidth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QString::fromLatin1(c.language));
        auto grid = makeGrid(c.total);
        EXPECT_EQ(grid->showsTotal(), c.total >= 1);
        EXPECT_EQ(grid->totalText(), c.text);
        if (c.total >= 1)
            EXPECT_GT(grid->heightForWidth(gridWidth), withoutTotal + 6);
        else
            EXPECT_EQ(grid->heightForWidth(gridWidth), withoutTotal);
    }
    // The surface keeps the grid's proportions: 558 by 86 with cells of 8.
    EXPECT_NEAR(withoutTotal, gridWidth * 86.0 / 558.0, 1);

    SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    auto grid = makeGrid(0);
    grid->setTotalCharacters(5);
    EXPECT_EQ(grid->totalText(), QStringLiteral("過去一年共 5 字"));
    EXPECT_GT(grid->heightForWidth(gridWidth), withoutTotal);
}

} // namespace
} // namespace vantu
