#include "Features/Onboarding/LoginStep.h"

#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingGrantedView.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/APIConfiguration.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QVariantAnimation>

namespace vantu {
namespace {

// A sign-in state over an in-memory keychain, installed as AuthManager::shared(), with every
// address the page opens recorded. The service address is plain http on a host that is not this
// machine, so no profile request ever leaves the process.
class LoginStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VANTU_API_BASE_URL", "http://service.invalid/base");
        AuthManager::setShared(&m_auth);
    }
    void TearDown() override
    {
        AuthManager::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
    }

    // What a completed browser sign-in (or a stored session) leaves behind.
    void signIn(const std::optional<QString>& email)
    {
        m_keychain.save(QStringLiteral("header.payload.signature"), KeychainManager::Key::jwtToken);
        if (email)
            m_keychain.save(*email, KeychainManager::Key::userEmail);
        m_auth.restoreSession();
        ASSERT_TRUE(m_auth.isAuthenticated());
    }

    static void click(QWidget* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    test::ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.onboarding-tests")};
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    AuthManager m_auth{m_keychain, m_defaults};
    FakeUrlOpener m_opener;
};

TEST_F(LoginStepTest, SignedOutItOffersTheWebSignIn)
{
    LoginStep page;
    page.resize(720, 420);
    page.show();
    EXPECT_FALSE(page.wasLoggedInOnAppear());
    EXPECT_FALSE(page.showsSignedInLook());
    EXPECT_TRUE(page.signInLook()->isVisible());
    EXPECT_FALSE(page.signedInLook()->isVisible());
    EXPECT_EQ(page.signInButton()->text(), QStringLiteral("使用 Google 繼續"));
    EXPECT_EQ(page.signInButton()->cursor().shape(), Qt::PointingHandCursor);

    click(page.signInButton());
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_EQ(m_opener.opened.at(0).adjusted(QUrl::RemoveQuery),
              APIConfiguration::endpointURL(AuthManager::apiBaseURL(), QStringLiteral("login/app")));
    // Again: the page opens again, nothing is disabled meanwhile.
    click(page.signInButton());
    EXPECT_EQ(m_opener.opened.size(), 2);
    EXPECT_FALSE(page.showsSignedInLook());
}

TEST_F(LoginStepTest, FollowsTheSignInStateWhileOpen)
{
    LoginStep page;
    page.resize(720, 420);
    page.show();

    signIn(QStringLiteral("mei@example.com"));
    EXPECT_TRUE(page.showsSignedInLook());
    EXPECT_TRUE(page.signedInLook()->isVisible());
    EXPECT_FALSE(page.signInLook()->isVisible());
    EXPECT_EQ(page.emailLabel()->text(), QStringLiteral("mei@example.com"));
    EXPECT_EQ(page.emailLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(page.otherAccountButton()->isVisible());
    // Signed in on this page: the mark springs in.
    OnboardingGrantedView* mark = page.grantedView();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->skipAnimation());
    EXPECT_EQ(mark->animation()->state(), QAbstractAnimation::Running);

    // The link opens the switch-account page; the page keeps the current account meanwhile.
    click(page.otherAccountButton());
    ASSERT_EQ(m_opener.opened.size(), 1);
    const QUrl opened = m_opener.opened.at(0);
    EXPECT_EQ(opened.adjusted(QUrl::RemoveQuery),
              APIConfiguration::endpointURL(AuthManager::apiBaseURL(), QStringLiteral("api/auth/clear-session")));
    EXPECT_TRUE(QUrlQuery(opened).queryItemValue(QStringLiteral("next"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("/api/auth/app-signin")));
    EXPECT_EQ(page.emailLabel()->text(), QStringLiteral("mei@example.com"));

    // Signed out elsewhere: the sign-in look is back.
    m_auth.signOut();
    EXPECT_FALSE(page.showsSignedInLook());
    EXPECT_TRUE(page.signInLook()->isVisible());
    EXPECT_FALSE(page.signedInLook()->isVisible());

    // Signed in once more: a fresh mark springs in again.
    signIn(QStringLiteral("mei@example.com"));
    ASSERT_NE(page.grantedView(), nullptr);
    EXPECT_EQ(page.grantedView()->animation()->state(), QAbstractAnimation::Running);
}

TEST_F(LoginStepTest, CreatedSignedInTheMarkStandsStill)
{
    signIn(QStringLiteral("mei@example.com"));
    LoginStep page;
    page.show();
    EXPECT_TRUE(page.wasLoggedInOnAppear());
    EXPECT_TRUE(page.signedInLook()->isVisible());
    OnboardingGrantedView* mark = page.grantedView();
    EXPECT_TRUE(mark->skipAnimation());
    EXPECT_NE(mark->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(mark->checkScale(), 1.0);
    EXPECT_EQ(mark->textOpacity(), 1.0);
}

TEST_F(LoginStepTest, WithoutAnAddressNeitherAddressNorLinkShow)
{
    signIn(std::nullopt);
    LoginStep page;
    page.show();
    EXPECT_TRUE(page.signedInLook()->isVisible());
    EXPECT_TRUE(page.grantedView()->isVisible());
    EXPECT_FALSE(page.emailLabel()->isVisible());
    EXPECT_FALSE(page.otherAccountButton()->isVisible());
}

TEST_F(LoginStepTest, SignInButtonLooksTheSameInBothAppearances)
{
    LoginStep page;
    page.setPalette(Theme::lightPalette());
    const OnboardingButton::Look light = page.signInButton()->look();
    page.setPalette(Theme::darkPalette());
    const OnboardingButton::Look dark = page.signInButton()->look();
    EXPECT_EQ(light.background, QColor(Qt::white));
    EXPECT_EQ(dark.background, QColor(Qt::white));
    EXPECT_EQ(light.foreground, dark.foreground);
}

TEST_F(LoginStepTest, RendersBothLooksInLightAndDark)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        LoginStep page;
        page.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        page.setAutoFillBackground(true);
        page.resize(720, 420);
        page.show();
        EXPECT_FALSE(test::saveScreenshot(page, QStringLiteral("onboarding-login-signed-out-") + scheme).isEmpty());
        signIn(QStringLiteral("mei.lin@example.com"));
        page.grantedView()->animation()->setCurrentTime(OnboardingGrantedView::springMilliseconds);
        EXPECT_FALSE(test::saveScreenshot(page, QStringLiteral("onboarding-login-signed-in-") + scheme).isEmpty());
        m_auth.signOut();
    }
}

} // namespace
} // namespace vantu
