#include "Features/Onboarding/OnboardingPermissionBadge.h"

#include "Features/Onboarding/OnboardingButton.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

struct ButtonCase {
    const char* name;
    bool granted;
    bool withAction;
    bool buttonShown;
};

class BadgeButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(BadgeButton, ExistsOnlyWhileMissingWithAnAction)
{
    const ButtonCase& c = GetParam();
    int runs = 0;
    std::function<void()> action;
    if (c.withAction)
        action = [&runs] { ++runs; };
    OnboardingPermissionBadge badge(QStringLiteral("輔助使用權限"), QStringLiteral("說明"), c.granted, action);
    badge.setPalette(Theme::lightPalette());
    EXPECT_EQ(badge.requestButton() != nullptr, c.buttonShown);
    EXPECT_EQ(badge.stateColor(), c.granted ? QColor(52, 199, 89) : QColor(255, 149, 0));
    EXPECT_EQ(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadgeButton,
                         testing::Values(ButtonCase{"GrantedWithAction", true, true, false},
                                         ButtonCase{"GrantedWithoutAction", true, false, false},
                                         ButtonCase{"MissingWithoutAction", false, false, false},
                                         ButtonCase{"MissingWithAction", false, true, true}),
                         [](const testing::TestParamInfo<ButtonCase>& testCase) { return std::string(testCase.param.name); });

TEST(OnboardingPermissionBadge, OneClickRunsTheActionOnceAndChangesNothingElse)
{
    int runs = 0;
    OnboardingPermissionBadge badge(QStringLiteral("麥克風權限"), QStringLiteral("需要麥克風"), false, [&runs] { ++runs; });
    badge.resize(320, badge.heightForWidth(320));
    badge.show();
    OnboardingButton* button = badge.requestButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("前往設定"));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(badge.granted());
    EXPECT_EQ(badge.requestButton(), button);
    EXPECT_EQ(badge.subtitleLabel()->text(), QStringLiteral("需要麥克風"));

    // Granted later: the button goes with the warning; a click can no longer reach the action.
    badge.setValues(QStringLiteral("麥克風權限"), QStringLiteral("已授權"), true, [&runs] { ++runs; });
    EXPECT_EQ(badge.requestButton(), nullptr);
    EXPECT_EQ(runs, 1);
}

TEST(OnboardingPermissionBadge, AnActionMaySetTheBadgeAgainFromInsideItsClick)
{
    // A step whose request is answered at once shows the badge granted from within the click.
    OnboardingPermissionBadge* badge = nullptr;
    int runs = 0;
    const std::function<void()> grant = [&badge, &runs] {
        ++runs;
        badge->setValues(QStringLiteral("輔助使用權限"), QStringLiteral("已授權"), true, {});
    };
    badge = new OnboardingPermissionBadge(QStringLiteral("輔助使用權限"), QStringLiteral("需要權限"), false, grant);
    badge->resize(320, 120);
    badge->show();
    QPointer<OnboardingButton> button = badge->requestButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(badge->granted());
    EXPECT_EQ(badge->requestButton(), nullptr);
    // The button itself goes once its click has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    delete badge;
}

TEST(OnboardingPermissionBadge, ShowsAtMostThreeLinesOfSubtitleAndTheWholeTitle)
{
    const QString fiveLines = QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行");
    OnboardingPermissionBadge badge(QStringLiteral("螢幕錄製權限"), fiveLines, false);
    badge.resize(300, 200);
    badge.show();
    const QStringList shown = badge.subtitleLabel()->text().split(u'\n');
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0), QStringLiteral("第一行"));
    EXPECT_EQ(shown.at(1), QStringLiteral("第二行"));
    EXPECT_TRUE(shown.at(2).startsWith(QStringLiteral("第三行")));
    EXPECT_TRUE(shown.at(2).endsWith(QChar(0x2026)));

    // A long sentence wraps to three lines at most as well, and a short one is left whole.
    const QString sentence = QStringLiteral("這是一段很長的說明文字，").repeated(12);
    badge.setValues(badge.title(), sentence, false);
    QLabel threeLines(QStringLiteral("一\n二\n三"));
    threeLines.setFont(badge.subtitleLabel()->font());
    threeLines.setWordWrap(true);
    const int width = badge.subtitleLabel()->width();
    EXPECT_EQ(badge.subtitleLabel()->heightForWidth(width), threeLines.heightForWidth(width));
    EXPECT_EQ(badge.subtitleLabel()->text().split(u'\n').size(), 3);
    EXPECT_TRUE(badge.subtitleLabel()->text().endsWith(QChar(0x2026)));
    badge.setValues(badge.title(), QStringLiteral("一行"), false);
    EXPECT_EQ(badge.subtitleLabel()->text(), QStringLiteral("一行"));

    // Wrapping (not clipping) makes the card taller.
    const int oneLine = badge.heightForWidth(300);
    badge.setValues(badge.title(), QStringLiteral("這是一段會換行的說明文字，").repeated(3), false);
    EXPECT_GT(badge.heightForWidth(300), oneLine);

    // A title wider than the card is never shortened: the card cannot get narrower than it.
    const QString longTitle = QStringLiteral("一個非常非常非常非常非常長的權限名稱");
    badge.setValues(longTitle, QStringLiteral("說明"), false);
    EXPECT_EQ(badge.titleLabel()->text(), longTitle);
    const int titleWidth = QFontMetrics(badge.titleLabel()->font()).horizontalAdvance(longTitle);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(badge.minimumSizeHint().width(), titleWidth + 24);
}

TEST(OnboardingPermissionBadge, TitleIsNearBlackInLightAndWhiteInDark)
{
    OnboardingPermissionBadge badge(QStringLiteral("輔助使用權限"), QStringLiteral("說明"), false);
    badge.setPalette(Theme::lightPalette());
    EXPECT_EQ(badge.titleLabel()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    badge.setPalette(Theme::darkPalette());
    EXPECT_EQ(badge.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(badge.subtitleLabel()->palette().color(QPalette::WindowText).rgb(), QColor(255, 159, 10).rgb());
}

TEST(OnboardingPermissionBadge, RendersItsThreeStatesInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget host;
        host.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        host.setAutoFillBackground(true);
        auto* stack = new QVBoxLayout(&host);
        stack->setContentsMargins(16, 16, 16, 16);
        stack->setSpacing(12);
        stack->addWidget(new OnboardingPermissionBadge(QStringLiteral("輔助使用權限"), QStringLiteral("已授權"), true, [] {}));
        stack->addWidget(new OnboardingPermissionBadge(QStringLiteral("螢幕錄製權限"),
                                                       QStringLiteral("用於讀取畫面上的文字，讓潤飾更貼近你正在做的事。"), false));
        stack->addWidget(new OnboardingPermissionBadge(
            QStringLiteral("麥克風權限"),
            QStringLiteral("需要麥克風才能聽見你的聲音。請在系統設定中允許 Vantu 使用麥克風，然後回到這裡繼續。"
                           "如果已經允許，請稍候片刻，權限狀態會自動更新。這一行不會顯示。"),
            false, [] {}));
        host.resize(340, host.heightForWidth(340) > 0 ? host.heightForWidth(340) : host.sizeHint().height());
        host.show();
        EXPECT_FALSE(test::saveScreenshot(host, dark ? QStringLiteral("onboarding-badge-dark")
                                                     : QStringLiteral("onboarding-badge-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
