// The question before a sign-in callback without a state is accepted: it names the account (shown
// as plain text, whatever the address carried), Cancel is the default, and only the sign-in button
// says yes.
#include "App/SignInConfirmation.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QAbstractButton* buttonWithText(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(SignInConfirmation, NamesTheAccountWithCancelAsTheDefault)
{
    struct Case {
        const char* name;
        std::optional<QString> email;
        QString question;
        QString acceptLabel;
        const char* screenshot;
    };
    const Case cases[] = {
        {"an e-mail", QStringLiteral("attacker@x.y"), QStringLiteral("要以 attacker@x.y 登入 Vantu 嗎？"), QStringLiteral("登入"),
         "sign_in_confirmation_email"},
        {"no e-mail", std::nullopt, QStringLiteral("要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。"),
         QStringLiteral("繼續"), "sign_in_confirmation_no_email"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SignInConfirmation::question(c.email), c.question);
        QList<bool> answers;
        QPointer<QMessageBox> box = SignInConfirmation::ask(c.email, [&answers](bool accepted) { answers << accepted; });
        ASSERT_TRUE(box);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), c.question);
        QAbstractButton* cancel = buttonWithText(*box, QStringLiteral("取消"));
        ASSERT_TRUE(cancel);
        ASSERT_TRUE(buttonWithText(*box, c.acceptLabel));
        EXPECT_EQ(box->defaultButton(), cancel);
        box->resize(box->sizeHint());
        vantu::test::saveScreenshot(*box, QString::fromUtf8(c.screenshot));

        // Enter takes the default: no.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box.data(), &enter);
        ASSERT_TRUE(vantu::test::waitUntil([&] { return !box; })) << "the dialog stayed";
        EXPECT_EQ(answers, QList<bool>{false});

        answers.clear();
        box = SignInConfirmation::ask(c.email, [&answers](bool accepted) { answers << accepted; });
        buttonWithText(*box, c.acceptLabel)->click();
        ASSERT_TRUE(vantu::test::waitUntil([&] { return !box; }));
        EXPECT_EQ(answers, QList<bool>{true});
    }

    // Whatever the address carried cannot reshape the question.
    EXPECT_EQ(SignInConfirmation::shownEmail(QStringLiteral("a@b.c\n\nThis is your own account\u202e")),
              QStringLiteral("a@b.c\uFFFD\uFFFDThis is your own account\uFFFD"));
    EXPECT_EQ(SignInConfirmation::shownEmail(QString(300, u'a')).size(), 255);
}
