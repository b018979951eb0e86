// The application's open-URL path: only an address whose scheme is exactly the application's
// reaches the sign-in; every address is logged without its query, so a token never is.
#include "App/VantuApp.h"
#include "Dictation/CapturedLog.h"
#include "SignInFixture.h"

#include <QUrlQuery>

namespace vantu {
namespace {

class VantuAppOpenURLTest : public test::SignInFixture {};

TEST_F(VantuAppOpenURLTest, OnlyTheApplicationsOwnSchemeReachesTheSignIn)
{
    struct Case {
        const char* name;
        QString prefix; // what comes before "//auth/callback?…"
        bool signsIn;
    };
    for (const Case& c : {Case{"own scheme", QStringLiteral("vantu:"), true},
                          Case{"scheme in capitals", QStringLiteral("VANTU:"), false},
                          Case{"another scheme", QStringLiteral("https:"), false},
                          Case{"no scheme", QString(), false}}) {
        SCOPED_TRACE(c.name);
        m_auth.signOut();
        m_opener.opened.clear();
        m_auth.signIn();
        ASSERT_EQ(m_opener.opened.size(), 1);
        const QString state = QUrlQuery(m_opener.opened.first()).queryItemValue(QStringLiteral("state"));
        const QString address = c.prefix + QStringLiteral("//auth/callback?token=secretTokenValue42&email=a%40b.c&state=")
            + state;

        test::CapturedLog log;
        VantuApp::handleOpenURL(address);
        EXPECT_EQ(m_auth.isAuthenticated(), c.signsIn);
        const QStringList lines = log.messages(QStringLiteral("VantuApp"));
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("onOpenURL received: "))) << lines.first().toStdString();
        for (const test::CapturedLog::Line& line : log.lines())
            EXPECT_FALSE(line.message.contains(QStringLiteral("secretTokenValue42"))) << line.message.toStdString();
    }
}

} // namespace
} // namespace vantu
