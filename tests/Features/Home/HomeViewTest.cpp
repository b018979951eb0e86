// The home screen over a real store on the test clock (Europe/Berlin, see CMakeLists.txt): the
// greeting and the shortcut, the figures as runs and on the cards, when the statistics load and
// when the activity grid is made anew, and pictures of the whole screen.
#include "Features/Home/HomeView.h"

#include "Features/Home/ActivityGridView.h"
#include "Features/Home/HomeViewModel.h"
#include "Features/Home/StatCard.h"
#include "Features/SignedInStore.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Hotkeys/KeyShortcut.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

using namespace vantu;

namespace {

const QString owner = QStringLiteral("owner@example.com");

class HomeViewTest : public test::SignedInStore {
protected:
    void SetUp() override
    {
        SignedInStore::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        UserDefaults::standard().remove(QStringLiteral("globalHotkeyShortcut"));
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        QLocale::setDefault(QLocale::system());
        SignedInStore::TearDown();
    }

    void signInAs(const QString& email, const std::optional<QString>& name)
    {
        if (name)
            m_keychain.save(*name, KeychainManager::Key::userName);
        else
            m_keychain.remove(KeychainManager::Key::userName);
        signIn(email);
    }

    // The screen at the size it has in a window of the minimum size, shown, its first load done.
    std::unique_ptr<HomeView> showView()
    {
        auto view = std::make_unique<HomeView>(context());
        view->resize(829, 594);
        view->show();
        EXPECT_TRUE(test::waitUntil([&] { return !view->viewModel().isLoading(); }));
        return view;
    }

    static QStringList cardValues(const HomeView& view)
    {
        QStringList values;
        for (const StatCard* card : view.statCards())
            values.append(card->valueText());
        return values;
    }

    static void moveTo(QWidget& widget, QPointF point)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }

    // A year of dictation: most days of the last twelve months, busier on weekdays.
    void addAYearOfActivity()
    {
        QRandomGenerator random(2026);
        const QDate today = Clock::shared().now().date();
        for (QDate day = today.addDays(-370); day <= today; day = day.addDays(1)) {
            if (random.bounded(10) < (day.dayOfWeek() >= 6 ? 6 : 2))
                continue;
            const int count = 1 + random.bounded(4);
            for (int i = 0; i < count; ++i) {
                auto record = std::make_shared<DictationRecord>(QString(), QStringLiteral("text"),
                                                                double(random.bounded(160)), 20 + random.bounded(400),
                                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, owner);
                record->setTimestamp(QDateTime(day, QTime(9 + i * 3, 15)));
                context().insert(record);
            }
        }
        context().save();
    }
};

TEST_F(HomeViewTest, GreetsByTheHourWithTheNameWhenThereIsOne)
{
    struct Hour {
        QTime time;
        const char* greeting;
    };
    const Hour hours[] = {{QTime(4, 59), "晚安"},  {QTime(5, 0), "早安"},   {QTime(11, 59), "早安"},
                          {QTime(12, 0), "午安"},  {QTime(17, 59), "午安"}, {QTime(18, 0), "晚安"},
                          {QTime(23, 59), "晚安"}, {QTime(0, 0), "晚安"}};
    struct Name {
        std::optional<QString> name;
        QString suffix;
    };
    const Name names[] = {{std::nullopt, ""}, {QString(), ""}, {QStringLiteral("Mei"), "，Mei"}};
    for (const Name& n : names) {
        signInAs(owner, n.name);
        for (const Hour& h : hours) {
            SCOPED_TRACE(h.time.toString().toStdString() + " " + n.name.value_or(QStringLiteral("(none)")).toStdString());
            m_clock->setNow(QDateTime(QDate(2026, 11, 4), h.time));
            auto view = showView();
            EXPECT_EQ(view->greetingText(), QString::fromUtf8(h.greeting) + n.suffix);
        }
    }
}

TEST_F(HomeViewTest, NameIsShownAsWrittenAndFollowsTheSignIn)
{
    signInAs(owner, QStringLiteral("<b>x</b>"));
    auto view = showView();
    const auto labels = view->findChildren<QLabel*>();
    const auto greeting = std::find_if(labels.cbegin(), labels.cend(),
                                       [&](QLabel* label) { return label->text() == view->greetingText(); });
    ASSERT_NE(greeting, labels.cend());
    EXPECT_EQ((*greeting)->text(), QStringLiteral("午安，<b>x</b>"));
    EXPECT_EQ((*greeting)->textFormat(), Qt::PlainText);

    signInAs(owner, QStringLiteral("Lin"));
    EXPECT_EQ(view->greetingText(), QStringLiteral("午安，Lin"));
    signOut();
    EXPECT_EQ(view->greetingText(), QStringLiteral("午安"));
}

TEST_F(HomeViewTest, HintShowsAKeycapForEachPartOfTheStoredShortcutInOrder)
{
    KeyShortcut shortcut;
    shortcut.keyCode = 49;  // Space
    shortcut.modifiers = KeyShortcut::controlFlag | KeyShortcut::optionFlag;
    shortcut.modifierKeyCodes = {59, 58};  // left Control, left Option
    shortcut.save();
    const QStringList parts = shortcut.displayParts();
    ASSERT_EQ(parts.size(), 3);

    auto view = showView();
    EXPECT_EQ(view->keycapLabels(), parts);
    // Left to right: "按住", the keycaps in order, "開始和停止口述".
    const QStringList hintTexts{QStringLiteral("按住"), parts.at(0), parts.at(1), parts.at(2), QStringLiteral("開始和停止口述")};
    QList<QLabel*> labels = view->findChildren<QLabel*>();
    labels.removeIf([&](QLabel* label) { return !label->isVisible() || !hintTexts.contains(label->text()); });
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    QStringList row;
    for (QLabel* label : std::as_const(labels))
        row.append(label->text());
    EXPECT_EQ(row, hintTexts);

    // Read again whenever the header is built: a new shortcut shows once the screen changes.
    KeyShortcut single;
    single.keyCode = 62;
    single.save();
    EXPECT_EQ(view->keycapLabels(), parts);
    signInAs(owner, QStringLiteral("Mei"));
    EXPECT_EQ(view->keycapLabels(), single.displayParts());
}

TEST_F(HomeViewTest, MinutesBecomeRunsOfNumbersAndUnits)
{
    struct Case {
        double minutes;
        QList<StatSegment> segments;
    };
    const StatSegment min{QStringLiteral("min"), true};
    const StatSegment hr{QStringLiteral("hr"), true};
    const auto number = [](const char* text) { return StatSegment{QString::fromLatin1(text), false}; };
    const Case cases[] = {
        {0, {number("0.0"), min}},
        {0.04, {number("0.0"), min}},
        {0.5, {number("0.5"), min}},
        {0.99, {number("1.0"), min}},
        {1, {number("1"), min}},
        {1.7, {number("1"), min}},
        {59.9, {number("59"), min}},
        {60, {number("1"), hr}},
        {61, {number("1"), hr, number("1"), min}},
        {150, {number("2"), hr, number("30"), min}},
        {1439.99, {number("23"), hr, number("59"), min}},
        {60000, {number("1000"), hr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(HomeView::minuteSegments(c.minutes), c.segments);
    }
}

TEST_F(HomeViewTest, CharactersAreGroupedBelowTenThousandAndInThousandsFromThere)
{
    struct Case {
        qint64 characters;
        const char* number;
    };
    const Case cases[] = {{0, "0"},         {999, "999"},       {9999, "9,999"},        {10000, "10K"},
                          {12345, "12K"},   {999999, "999K"},   {1999999, "1999K"},     {-5, "-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(HomeView::characterSegments(c.characters),
                  (QList<StatSegment>{{QString::fromLatin1(c.number), false}, {QStringLiteral("字"), true}}));
    }
    // The grouping is the current locale's.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(HomeView::formatNumber(9999), QStringLiteral("9.999"));
    EXPECT_EQ(HomeView::characterSegments(12345).first().text, QStringLiteral("12K"));
}

TEST_F(HomeViewTest, CardsShowTheFiguresOfTheSignedInUser)
{
    signInAs(owner, QStringLiteral("Mei"));
    // 879 characters in 10 minutes: 87.9 a minute, 1,318.5 s of typing less 600 s of dictation.
    addRecord(owner, QDateTime(QDate(2026, 11, 3), QTime(9, 0)), {}, {}, 400, 500);
    addRecord(owner, QDateTime(QDate(2026, 11, 4), QTime(9, 0)), {}, {}, 200, 379);
    auto view = showView();
    EXPECT_EQ(cardValues(*view), QStringList({"10min", "879字", "11min", "87字/分"}));
    QStringList captions;
    for (const StatCard* card : view->statCards())
        captions.append(card->caption());
    EXPECT_EQ(captions, QStringList({"總口述時間", "口述字數", "節省時間", "平均口述速度"}));
    EXPECT_EQ(view->activityGrid()->totalText(), QStringLiteral("過去一年共 879 字"));

    // In English, the units follow the interface language.
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    EXPECT_EQ(cardValues(*view), QStringList({"10min", "879chars", "11min", "87chars/min"}));
    EXPECT_EQ(view->statCards().first()->caption(), QStringLiteral("Total dictation time"));
    EXPECT_EQ(view->greetingText(), QStringLiteral("Good afternoon, Mei"));
}

TEST_F(HomeViewTest, SignedOutTheCardsReadZeroAndSigningOutEmptiesTheScreenAtOnce)
{
    {
        auto view = showView();
        EXPECT_EQ(cardValues(*view), QStringList({"0.0min", "0字", "0.0min", "0字/分"}));
        EXPECT_FALSE(view->activityGrid()->showsTotal());
        EXPECT_EQ(view->greetingText(), QStringLiteral("午安"));
    }

    signInAs(owner, QStringLiteral("Mei"));
    addRecord(owner, Clock::shared().now(), {}, {}, 90, 300);
    auto view = showView();
    ASSERT_EQ(cardValues(*view), QStringList({"1min", "300字", "6min", "200字/分"}));
    ASSERT_TRUE(view->activityGrid()->showsTotal());

    signOut();
    EXPECT_EQ(cardValues(*view), QStringList({"0.0min", "0字", "0.0min", "0字/分"}));
    EXPECT_FALSE(view->activityGrid()->showsTotal());
    EXPECT_EQ(view->activityGrid()->levelGrid().last().at(2), 0);
    EXPECT_EQ(view->greetingText(), QStringLiteral("午安"));
}

TEST_F(HomeViewTest, LoadsWhenShownAndOnSignInChangesOnly)
{
    signInAs(owner, std::nullopt);
    addRecord(owner, Clock::shared().now(), {}, {}, 60, 100);
    auto view = std::make_unique<HomeView>(context());
    EXPECT_EQ(view->viewModel().recordCount(), 0);
    clearStatements();
    view->resize(829, 594);
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() == 1; }));
    const int selects = workerSelects();
    EXPECT_GT(selects, 0);

    // A saved dictation is counted from the next load on.
    addRecord(owner, Clock::shared().now(), {}, {}, 60, 100);
    NotificationCenter::defaultCenter().post(NotificationNames::dictationRecordSaved);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->viewModel().isLoading());
    EXPECT_EQ(workerSelects(), selects);
    EXPECT_EQ(view->viewModel().recordCount(), 1);

    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() == 2; }));

    addRecord(owner, Clock::shared().now(), {}, {}, 60, 100);
    view->hide();
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() == 3; }));
}

TEST_F(HomeViewTest, GridIsMadeAnewWhenTheNumberOfRecordsChanges)
{
    signInAs(owner, std::nullopt);
    const QDate today = Clock::shared().now().date();
    const auto first = addRecord(owner, QDateTime(today, QTime(8, 0)), {}, {}, 400, 100);
    auto view = std::make_unique<HomeView>(context());
    view->resize(829, 594);
    QPointer<ActivityGridView> empty = view->activityGrid();
    view->show();
    // Built when shown, before the statistics arrive.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->columns().size(), 53);
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() == 1; }));
    EXPECT_TRUE(empty.isNull());
    QPointer<ActivityGridView> loaded = view->activityGrid();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isVisible());
    EXPECT_EQ(loaded->levelGrid().last().at(today.dayOfWeek() - 1), 4);
    EXPECT_EQ(loaded->totalText(), QStringLiteral("過去一年共 100 字"));

    // The same number of records: the cells stay as built, the total and the bubble follow.
    first->setDurationSeconds(10);
    first->setCharacterCount(2500);
    context().save();
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().totalCharacters() == 2500; }));
    EXPECT_EQ(view->activityGrid(), loaded.data());
    EXPECT_EQ(loaded->levelGrid().last().at(today.dayOfWeek() - 1), 4);
    EXPECT_EQ(loaded->totalText(), QStringLiteral("過去一年共 2,500 字"));
    EXPECT_EQ(loaded->tooltipText(today), QStringLiteral("11月4日：2500 字"));

    // One record more: a new grid with the new levels.
    addRecord(owner, QDateTime(today.addDays(-1), QTime(8, 0)), {}, {}, 45, 10);
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() == 2; }));
    EXPECT_TRUE(loaded.isNull());
    ASSERT_NE(view->activityGrid(), nullptr);
    EXPECT_EQ(view->activityGrid()->levelGrid().last().at(today.dayOfWeek() - 1), 1);
    EXPECT_EQ(view->activityGrid()->levelGrid().last().at(today.dayOfWeek() - 2), 2);
}

TEST_F(HomeViewTest, RendersTheScreenSignedInInBothPalettesSignedOutAndWithBubbles)
{
    KeyShortcut shortcut;
    shortcut.keyCode = 62;  // right Control alone
    shortcut.save();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        signOut();
        auto signedOut = std::make_unique<HomeView>(context());
        signedOut->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        signedOut->setAutoFillBackground(true);
        signedOut->resize(829, 594);
        signedOut->show();
        // Everything fits once the layout has settled: no scroll bar.
        const QScrollArea* scroll = signedOut->findChild<QScrollArea*>();
        ASSERT_TRUE(test::waitUntil([&] { return !scroll->verticalScrollBar()->isVisible(); }));
        EXPECT_FALSE(test::saveScreenshot(*signedOut, dark ? QStringLiteral("home-signed-out-dark")
                                                           : QStringLiteral("home-signed-out-light"))
                         .isEmpty());
    }

    signInAs(owner, QStringLiteral("林美"));
    addAYearOfActivity();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto view = std::make_unique<HomeView>(context());
        view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        view->setAutoFillBackground(true);
        view->resize(829, 594);
        view->show();
        ASSERT_TRUE(test::waitUntil([&] { return view->viewModel().recordCount() > 0 && !view->viewModel().isLoading(); }));
        ActivityGridView* grid = view->activityGrid();
        ASSERT_TRUE(grid->isVisible());
        EXPECT_EQ(grid->width(), 829 - 48);
        // The whole screen fits without scrolling.
        EXPECT_LE(grid->mapTo(view.get(), QPoint(0, grid->height())).y(), 594 - 24);
        const QScrollArea* scroll = view->findChild<QScrollArea*>();
        ASSERT_TRUE(test::waitUntil([&] { return !scroll->verticalScrollBar()->isVisible(); }));
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_FALSE(test::saveScreenshot(*view, QStringLiteral("home-") + theme).isEmpty());

        const struct {
            const char* name;
            int column;
            int row;
        } bubbles[] = {{"first-row", 20, 0}, {"middle-row", 30, 3}, {"last-column", 52, 1}};
        for (const auto& bubble : bubbles) {
            moveTo(*grid, grid->cellRect(bubble.column, bubble.row).center());
            ASSERT_EQ(grid->hoveredColumn(), bubble.column);
            EXPECT_FALSE(test::saveScreenshot(*view, QStringLiteral("home-tooltip-%1-%2")
                                                         .arg(QString::fromLatin1(bubble.name), theme))
                             .isEmpty());
        }
    }
}

} // namespace
