// The account card over a sign-in state on an in-memory keychain and a fake browser: its texts in
// each state, its one action, that it follows the state's changes, that it spans the tab at any
// width, and pictures of both states in light and dark.
#include "Features/Settings/AccountView.h"

#include "Features/Settings/SectionCard.h"
#include "Foundation/UserDefaults.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace vantu {
namespace {

class AccountViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VANTU_API_BASE_URL", "http://service.invalid/base");
        CrashReporter::setShared(&reporter);
    }
    void TearDown() override
    {
        CrashReporter::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    }

    // What a completed sign-in (or a stored session) leaves behind.
    void signIn(const std::optional<QString>& email)
    {
        keychain.save(QStringLiteral("header.payload.signature"), KeychainManager::Key::jwtToken);
        if (email)
            keychain.save(*email, KeychainManager::Key::userEmail);
        else
            keychain.remove(KeychainManager::Key::userEmail);
        auth.restoreSession();
        ASSERT_TRUE(auth.isAuthenticated());
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    test::ScopedTestClock clock;
    QTemporaryDir dir;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.app-account-tests")};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    AuthManager auth{keychain, defaults};
    FakeUrlOpener opener;
    FakeCrashReporter reporter;
};

TEST_F(AccountViewTest, SignedInWithoutAnEmailReadsSignedInAndOffersSignOut)
{
    signIn(std::nullopt);
    AccountView view(auth);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Vantu 用戶"));
    EXPECT_EQ(view.subtitleLabel()->text(), QStringLiteral("已登入"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("登出"));
    EXPECT_EQ(view.actionButton()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AccountViewTest, TheEmailShowsVerbatimAsPlainText)
{
    const QString email = QStringLiteral("<b>émile</b>+tag@example.com");
    signIn(email);
    AccountView view(auth);
    EXPECT_EQ(view.subtitleLabel()->text(), email);
    EXPECT_EQ(view.subtitleLabel()->textFormat(), Qt::PlainText);
    // Not translated either, whatever the interface language.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    EXPECT_EQ(view.subtitleLabel()->text(), email);
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("Sign Out"));
}

TEST_F(AccountViewTest, SigningOutTurnsTheCardToSignedOut)
{
    signIn(QStringLiteral("amy@example.com"));
    AccountView view(auth);
    view.show();
    click(view.actionButton());
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_EQ(view.subtitleLabel()->text(), QStringLiteral("尚未登入"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("登入"));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(AccountViewTest, SignInOpensThePageEachTimeAndTheCardWaitsForTheCallback)
{
    AccountView view(auth);
    view.show();
    EXPECT_EQ(view.subtitleLabel()->text(), QStringLiteral("尚未登入"));
    click(view.actionButton());
    click(view.actionButton());
    ASSERT_EQ(opener.opened.size(), 2);
    for (const QUrl& page : opener.opened)
        EXPECT_EQ(page.path(), QStringLiteral("/base/login/app")) << page.toString().toStdString();
    EXPECT_EQ(view.subtitleLabel()->text(), QStringLiteral("尚未登入"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("登入"));

    // The sign-in arrives later; the e-mail may come after it.
    signIn(std::nullopt);
    EXPECT_EQ(view.subtitleLabel()->text(), QStringLiteral("已登入"));
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("登出"));
}

TEST_F(AccountViewTest, TheCardSpansTheTabAtAnyWidth)
{
    signIn(QStringLiteral("amy@example.com"));
    AccountView view(auth);
    for (const int width : {420, 830, 1600}) {
        view.resize(width, 400);
        view.show();
        QCoreApplication::processEvents();
        const QRect card = view.card()->geometry();
        EXPECT_EQ(card.left(), 24) << width;
        EXPECT_EQ(view.viewport()->width() - card.right() - 1, 24) << width;
        // Texts at the leading edge, the button at the trailing edge.
        const QPoint title = view.titleLabel()->mapTo(view.card(), QPoint(0, 0));
        const QRect button(view.actionButton()->mapTo(view.card(), QPoint(0, 0)), view.actionButton()->size());
        EXPECT_EQ(title.x(), SectionCard::padding) << width;
        EXPECT_EQ(card.width() - button.right() - 1, SectionCard::padding) << width;
    }
}

TEST_F(AccountViewTest, RendersBothStatesInLightAndDark)
{
    for (const bool dark : {false, true}) {
        for (const bool signedIn : {false, true}) {
            if (signedIn)
                signIn(QStringLiteral("amy@example.com"));
            else if (auth.isAuthenticated())
                auth.signOut();
            QWidget window;
            window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            window.setAutoFillBackground(true);
            window.resize(830, 220);
            auto* view = new AccountView(auth, &window);
            view->resize(window.size());
            window.show();
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("account_%1_%2")
                                     .arg(signedIn ? QStringLiteral("signed_in") : QStringLiteral("signed_out"),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_FALSE(test::saveScreenshot(window, name).isEmpty());
        }
    }
}

} // namespace
} // namespace vantu
