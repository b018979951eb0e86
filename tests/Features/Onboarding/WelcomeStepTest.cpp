#include "Features/Onboarding/WelcomeStep.h"

#include "Features/Onboarding/FeatureRow.h"
#include "Features/Onboarding/OnboardingLogo.h"
#include "Localization/Localized.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace vantu {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds tick = WelcomeStep::typingInterval;

struct SloganCase {
    const char* name;
    QString slogan;
    QStringList typed;  // what the line shows after each tick
};

class WelcomeTyping : public testing::TestWithParam<SloganCase> {
protected:
    test::ScopedTestClock m_clock;
};

TEST_P(WelcomeTyping, TypesOneCharacterEveryTickWithoutSplittingOne)
{
    const SloganCase& c = GetParam();
    WelcomeStep page(c.slogan);
    page.resize(720, 420);
    page.show();
    EXPECT_EQ(page.displayedText(), QString());
    m_clock->advance(tick - milliseconds(1));
    EXPECT_EQ(page.displayedText(), QString());
    m_clock->advance(milliseconds(1));
    for (const QString& expected : c.typed) {
        EXPECT_EQ(page.displayedText(), expected);
        EXPECT_EQ(page.sloganLabel()->text(), expected);
        m_clock->advance(tick);
    }
    EXPECT_EQ(page.displayedText(), c.slogan);
    EXPECT_FALSE(page.isTyping());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WelcomeTyping,
    testing::Values(SloganCase{"Plain", QStringLiteral("AI 語音"),
                               {QStringLiteral("A"), QStringLiteral("AI"), QStringLiteral("AI "), QStringLiteral("AI 語"),
                                QStringLiteral("AI 語音")}},
                    // A flag is two code points, an accented letter a letter and a combining mark.
                    SloganCase{"Clusters", QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xBC" "e\xCC\x81!"),
                               {QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xBC"),
                                QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xBC" "e\xCC\x81"),
                                QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xBC" "e\xCC\x81!")}}),
    [](const testing::TestParamInfo<SloganCase>& testCase) { return std::string(testCase.param.name); });

TEST(WelcomeStep, TheLocalisedSloganIsCompleteAfterSixteenTicks)
{
    test::ScopedTestClock clock;
    WelcomeStep page;
    EXPECT_EQ(page.fullSlogan(), localized("AI 語音輸入，比打字快 5 倍"));
    page.show();
    clock->advance(15 * tick);
    EXPECT_NE(page.displayedText(), page.fullSlogan());
    clock->advance(tick);
    EXPECT_EQ(page.displayedText(), page.fullSlogan());
}

TEST(WelcomeStep, LeavingStopsTheTypingAndReturningStartsItAgain)
{
    test::ScopedTestClock clock;
    WelcomeStep page(QStringLiteral("比打字快五倍"));
    page.show();
    clock->advance(3 * tick);
    ASSERT_EQ(page.displayedText(), QStringLiteral("比打字"));

    page.hide();
    EXPECT_FALSE(page.isTyping());
    clock->advance(10 * tick);
    EXPECT_EQ(page.displayedText(), QStringLiteral("比打字"));

    page.show();
    EXPECT_EQ(page.displayedText(), QString());
    clock->advance(tick);
    EXPECT_EQ(page.displayedText(), QStringLiteral("比"));
    clock->advance(5 * tick);
    EXPECT_EQ(page.displayedText(), QStringLiteral("比打字快五倍"));
}

TEST(WelcomeStep, AnEmptySloganEndsAtOnceAndTheLineKeepsItsHeight)
{
    test::ScopedTestClock clock;
    WelcomeStep empty{QString()};
    empty.resize(720, 420);
    empty.show();
    EXPECT_FALSE(empty.isTyping());
    clock->advance(10 * tick);
    EXPECT_EQ(empty.displayedText(), QString());
    EXPECT_EQ(empty.sloganLabel()->height(), WelcomeStep::sloganLineHeight);

    // The rows below do not move while the slogan grows.
    WelcomeStep page(QStringLiteral("比打字快五倍"));
    page.resize(720, 420);
    page.show();
    const QPoint rowsBefore = page.featureRows().first()->mapTo(&page, QPoint(0, 0));
    clock->advance(6 * tick);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page.sloganLabel()->height(), WelcomeStep::sloganLineHeight);
    EXPECT_EQ(page.featureRows().first()->mapTo(&page, QPoint(0, 0)).y(), rowsBefore.y());
}

TEST(WelcomeStep, ListsThreeSellingPointsWithAlignedTexts)
{
    WelcomeStep page{QString()};
    page.resize(720, 420);
    page.show();
    const QList<FeatureRow*> rows = page.featureRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->icon(), QStringLiteral("mic"));
    EXPECT_EQ(rows.at(1)->icon(), QStringLiteral("sparkles"));
    EXPECT_EQ(rows.at(2)->icon(), QStringLiteral("bolt"));
    EXPECT_EQ(rows.at(2)->textLabel()->text(), localized("每分鐘 200+ 字，比打字快 5 倍"));
    const int textStart = rows.at(0)->textLabel()->mapTo(&page, QPoint(0, 0)).x();
    for (FeatureRow* row : rows)
        EXPECT_EQ(row->textLabel()->mapTo(&page, QPoint(0, 0)).x(), textStart);
}

TEST(WelcomeStep, LogoIsWhiteInDarkAndNearBlackInLight)
{
    WelcomeStep page{QString()};
    page.setPalette(Theme::darkPalette());
    EXPECT_EQ(page.logo()->tint(), QColor(Qt::white));
    page.setPalette(Theme::lightPalette());
    EXPECT_EQ(page.logo()->tint(), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
}

TEST(WelcomeStep, RendersHalfTypedAndCompleteInLightAndDark)
{
    test::ScopedTestClock clock;
    for (const bool dark : {false, true}) {
        WelcomeStep page;
        page.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        page.setAutoFillBackground(true);
        page.resize(720, 420);
        page.show();
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        clock->advance(8 * tick);
        EXPECT_FALSE(test::saveScreenshot(page, QStringLiteral("onboarding-welcome-typing-") + scheme).isEmpty());
        clock->advance(8 * tick);
        ASSERT_EQ(page.displayedText(), page.fullSlogan());
        EXPECT_FALSE(test::saveScreenshot(page, QStringLiteral("onboarding-welcome-") + scheme).isEmpty());
    }
}

} // namespace
} // namespace vantu
