// The sidebar's foot: the sign-in button while signed out, the profile row and its popover while
// signed in, on a sign-in state over an in-memory keychain.
#include "App/AvatarLoader.h"
#include "App/AvatarView.h"
#include "App/ProfilePopover.h"
#include "App/SidebarFooter.h"
#include "App/SidebarProfileButton.h"
#include "App/SidebarTab.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "FakeService/FakeService.h"
#include "SignInFixture.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <QLabel>
#include <QBuffer>
#include <QPainter>
#include <QPushButton>
#include <QUrlQuery>

namespace vantu {
namespace {

using SidebarFooterTest = test::SignInFixture;

struct LetterCase {
    const char* name;
    std::optional<QString> userName;
    std::optional<QString> email;
    QString letter;
};

class AvatarLetter : public testing::TestWithParam<LetterCase> {};

TEST_P(AvatarLetter, IsTheFirstCharacterUpperCased)
{
    const LetterCase& c = GetParam();
    EXPECT_EQ(SidebarProfileButton::avatarLetter(c.userName, c.email), c.letter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AvatarLetter,
    testing::Values(LetterCase{"NameFirst", QStringLiteral("amy"), QStringLiteral("zed@x"), QStringLiteral("A")},
                    LetterCase{"EmailWithoutName", std::nullopt, QStringLiteral("émile@x"), QStringLiteral("É")},
                    // A letter and its combining accent stay one character.
                    LetterCase{"CombiningAccent", QStringLiteral("e\u0301va"), std::nullopt, QStringLiteral("E\u0301")},
                    LetterCase{"Emoji", QStringLiteral("👩🏽‍💻 Kim"), std::nullopt, QStringLiteral("👩🏽‍💻")},
                    LetterCase{"Neither", std::nullopt, std::nullopt, QStringLiteral("用")},
                    // An empty name is still the name: no letter.
                    LetterCase{"EmptyName", QString(), QStringLiteral("a@x"), QString()}),
    [](const testing::TestParamInfo<LetterCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(SidebarFooterTest, SignedOutTheButtonOpensTheWebSignIn)
{
    SidebarFooter footer;
    footer.resize(220, footer.sizeHint().height());
    footer.show();
    EXPECT_FALSE(footer.showsProfile());
    EXPECT_EQ(footer.signInButton()->text(), QStringLiteral("登入 / 註冊"));
    EXPECT_EQ(footer.signInButton()->cursor().shape(), Qt::PointingHandCursor);

    click(footer.signInButton());
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.opened.at(0).adjusted(QUrl::RemoveQuery), QUrl(QStringLiteral("http://service.invalid/base/login/app")));
    // Nothing changes until the sign-in comes back.
    EXPECT_FALSE(footer.showsProfile());

    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
    EXPECT_TRUE(footer.showsProfile());
}

TEST_F(SidebarFooterTest, WithoutNameOrEmailTheRowShowsTheLookedUpUser)
{
    signIn(std::nullopt, std::nullopt);
    SidebarFooter footer;
    SidebarProfileButton* row = footer.profileButton();
    EXPECT_TRUE(footer.showsProfile());
    EXPECT_EQ(row->displayName(), QStringLiteral("用戶"));
    EXPECT_EQ(row->avatarLetter(), QStringLiteral("用"));
    EXPECT_EQ(row->avatar()->letter(), QStringLiteral("用"));
    EXPECT_TRUE(row->popover()->emailLabel()->isHidden());

    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en"));
    footer.retranslate();
    EXPECT_EQ(row->displayName(), QStringLiteral("User"));
    EXPECT_EQ(row->avatar()->letter(), QStringLiteral("U"));
    EXPECT_EQ(row->popover()->signOutRow()->text(), QStringLiteral("Sign Out"));
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}

TEST_F(SidebarFooterTest, EmailWithoutNameGivesTheEmailLineAndItsLetter)
{
    signIn(std::nullopt, QStringLiteral("émile@x"));
    SidebarFooter footer;
    SidebarProfileButton* row = footer.profileButton();
    EXPECT_EQ(row->displayName(), QStringLiteral("用戶"));
    EXPECT_EQ(row->avatar()->letter(), QStringLiteral("É"));
    EXPECT_EQ(row->popover()->nameLabel()->text(), QStringLiteral("用戶"));
    EXPECT_EQ(row->popover()->emailLabel()->text(), QStringLiteral("émile@x"));
    EXPECT_FALSE(row->popover()->emailLabel()->isHidden());
}

TEST_F(SidebarFooterTest, TheProfilePictureFromTheServiceReplacesTheLetterAndFollowsItsAddress)
{
    test::FakeService service;
    ASSERT_TRUE(service.start());
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    service.route("GET", QStringLiteral("/me.png"), test::FakeResponse::raw(200, png, "image/png"));

    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"), service.url(QStringLiteral("/me.png")).toString());
    SidebarFooter footer;
    SidebarProfileButton* row = footer.profileButton();
    ASSERT_TRUE(test::waitUntil([&] { return row->avatarLoader()->phase() != AvatarLoader::Phase::loading; }));
    EXPECT_TRUE(row->avatar()->showsPicture());
    EXPECT_TRUE(row->popover()->avatar()->showsPicture());
    EXPECT_EQ(row->avatar()->grab().toImage().pixelColor(14, 14), QColor(30, 160, 90));

    // A profile whose address is a local file: the letter again, and nothing more is fetched.
    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"), QStringLiteral("file:///etc/hostname"));
    EXPECT_FALSE(row->avatar()->showsPicture());
    EXPECT_EQ(row->avatar()->letterCircleSide(), 28);
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(SidebarFooterTest, NamesShowAsPlainText)
{
    const QString markup = QStringLiteral("<b>Amy</b><img src=\"file:///etc/passwd\">");
    signIn(markup, QStringLiteral("<i>a@x</i>"));
    SidebarFooter footer;
    ProfilePopover* popover = footer.profileButton()->popover();
    EXPECT_EQ(popover->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popover->emailLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popover->nameLabel()->text(), markup);
}

TEST_F(SidebarFooterTest, AccountSettingsClosesThePopoverThenSwitchesToTheAccountTab)
{
    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
    SidebarFooter footer;
    footer.resize(220, footer.sizeHint().height());
    footer.show();
    SidebarProfileButton* row = footer.profileButton();
    EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);

    QObject receiver;
    std::optional<SidebarTab> posted;
    bool popoverOpenWhenPosted = true;
    NotificationCenter::defaultCenter().addObserver(NotificationNames::sidebarSwitchTab, &receiver,
                                                    [&](const Notification& notification) {
                                                        posted = SidebarTab::fromSwitchTabUserInfo(notification.userInfo);
                                                        popoverOpenWhenPosted = row->popover()->isVisible();
                                                    });
    click(row);
    EXPECT_TRUE(row->showPopover());
    EXPECT_TRUE(row->popover()->isVisible());
    EXPECT_EQ(row->popover()->width(), 220);

    click(row->popover()->accountSettingsRow());
    EXPECT_FALSE(row->showPopover());
    EXPECT_FALSE(row->popover()->isVisible());
    EXPECT_EQ(posted, SidebarTab(SidebarTab::account));
    EXPECT_FALSE(popoverOpenWhenPosted);
}

TEST_F(SidebarFooterTest, SignOutClosesThePopoverBeforeSigningOut)
{
    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
    SidebarFooter footer;
    footer.show();
    SidebarProfileButton* row = footer.profileButton();
    bool popoverOpenAtSignOut = true;
    QObject::connect(&m_auth, &AuthManager::isAuthenticatedChanged, &footer,
                     [&] { popoverOpenAtSignOut = row->popover()->isVisible(); });
    click(row);
    ASSERT_TRUE(row->popover()->isVisible());

    click(row->popover()->signOutRow());
    EXPECT_FALSE(m_auth.isAuthenticated());
    EXPECT_FALSE(popoverOpenAtSignOut);
    EXPECT_FALSE(footer.showsProfile());
    EXPECT_EQ(footer.signInButton()->text(), QStringLiteral("登入 / 註冊"));
}

TEST_F(SidebarFooterTest, AClickElsewhereClosesThePopover)
{
    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
    SidebarFooter footer;
    footer.show();
    SidebarProfileButton* row = footer.profileButton();
    click(row);
    ASSERT_TRUE(row->showPopover());
    row->popover()->close();
    EXPECT_FALSE(row->showPopover());
    // The next click opens it again.
    click(row);
    EXPECT_TRUE(row->showPopover());
}

TEST_F(SidebarFooterTest, RendersSignedOutAndSignedInWithThePopoverInLightAndDark)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        const QPalette palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        m_auth.signOut();
        {
            QWidget frame;
            frame.setPalette(palette);
            frame.setAutoFillBackground(true);
            auto* footer = new SidebarFooter(nullptr, &frame);
            footer->setGeometry(0, 40, 220, footer->sizeHint().height());
            frame.resize(220, footer->height() + 40);
            EXPECT_FALSE(test::saveScreenshot(frame, QStringLiteral("sidebar-footer-signed-out") + suffix).isEmpty());
        }
        signIn(QStringLiteral("Amy Chen"), QStringLiteral("amy.chen@example.com"));
        QWidget frame;
        frame.setPalette(palette);
        frame.setAutoFillBackground(true);
        auto* footer = new SidebarFooter(nullptr, &frame);
        ProfilePopover* popover = footer->profileButton()->popover();
        popover->adjustSize();
        const int popoverHeight = popover->height();
        footer->setGeometry(0, popoverHeight + 8, 220, footer->sizeHint().height());
        frame.resize(220, footer->geometry().bottom() + 1);
        frame.show();
        click(footer->profileButton());
        ASSERT_TRUE(popover->isVisible());
        // The popover is a window of its own: drawn into the picture above the row, where it opens.
        QWidget picture;
        picture.resize(frame.size());
        QPixmap composed = frame.grab();
        QPainter painter(&composed);
        painter.drawPixmap(0, 0, popover->grab());
        painter.end();
        auto* image = new QLabel(&picture);
        image->setPixmap(composed);
        image->resize(frame.size());
        EXPECT_FALSE(test::saveScreenshot(picture, QStringLiteral("sidebar-footer-popover") + suffix).isEmpty());
    }
}

} // namespace
} // namespace vantu
