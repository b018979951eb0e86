#include "Features/Onboarding/OnboardingGrantedView.h"

#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QVariantAnimation>

namespace vantu {
namespace {

TEST(OnboardingGrantedView, WithoutTheSpringItIsWholeOnTheFirstFrame)
{
    OnboardingGrantedView mark(true);
    mark.show();
    EXPECT_TRUE(mark.animate());
    EXPECT_EQ(mark.checkScale(), 1.0);
    EXPECT_EQ(mark.checkOpacity(), 1.0);
    EXPECT_EQ(mark.textOpacity(), 1.0);
    EXPECT_NE(mark.animation()->state(), QAbstractAnimation::Running);
}

TEST(OnboardingGrantedView, SpringsInPastFullSizeAndSettles)
{
    OnboardingGrantedView mark(false);
    // Hidden until it comes on screen.
    EXPECT_EQ(mark.checkScale(), 0.0);
    EXPECT_EQ(mark.textOpacity(), 0.0);

    mark.show();
    ASSERT_EQ(mark.animation()->state(), QAbstractAnimation::Running);
    mark.animation()->pause();
    mark.animation()->setCurrentTime(0);
    EXPECT_EQ(mark.checkScale(), 0.0);
    EXPECT_EQ(mark.checkOpacity(), 0.0);
    EXPECT_EQ(mark.textOpacity(), 0.0);

    double largest = 0.0;
    for (int time = 0; time <= OnboardingGrantedView::springMilliseconds; time += 10) {
        mark.animation()->setCurrentTime(time);
        largest = std::max(largest, mark.checkScale());
        EXPECT_GE(mark.checkOpacity(), 0.0);
        EXPECT_LE(mark.checkOpacity(), 1.0);
        EXPECT_LE(mark.textOpacity(), 1.0);
    }
    EXPECT_GT(largest, 1.05);
    EXPECT_LT(largest, 1.2);
    EXPECT_DOUBLE_EQ(mark.checkScale(), 1.0);
    EXPECT_DOUBLE_EQ(mark.textOpacity(), 1.0);

    // Shown once: coming on screen again does not spring again.
    mark.animation()->stop();
    mark.hide();
    mark.show();
    EXPECT_NE(mark.animation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(mark.checkScale(), 1.0);
}

TEST(OnboardingGrantedView, RendersInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget host;
        host.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        host.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(16, 12, 16, 12);
        auto* mark = new OnboardingGrantedView(true, &host);
        row->addWidget(mark);
        host.show();
        EXPECT_FALSE(test::saveScreenshot(host, dark ? QStringLiteral("onboarding-check-dark")
                                                     : QStringLiteral("onboarding-check-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
