#include "App/SignInConfirmation.h"

#include "App/AppDisplayName.h"
#include "Localization/Localized.h"

#include <QMessageBox>
#include <QPushButton>

namespace vantu {

namespace {

// The longest address the mail standards allow.
constexpr qsizetype kLongestEmail = 254;

} // namespace

QString SignInConfirmation::shownEmail(const QString& email)
{
    QString shown;
    shown.reserve(qMin(email.size(), kLongestEmail + 1));
    for (const QChar c : email) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += QChar(0xfffd);
            break;
        default:
            shown += c;
        }
    }
    if (shown.size() > kLongestEmail)
        shown = shown.left(kLongestEmail) + QChar(0x2026);
    return shown;
}

QString SignInConfirmation::question(const std::optional<QString>& email)
{
    if (email && !email->isEmpty())
        return localized("要以 %1 登入 Vantu 嗎？").arg(shownEmail(*email));
    return localized("要完成 Vantu 的登入嗎？請只在您剛剛於瀏覽器中登入時才繼續。");
}

QMessageBox* SignInConfirmation::ask(const std::optional<QString>& email, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Question, appDisplayName(), question(email), QMessageBox::NoButton);
    // The e-mail comes from whoever opened the address: never rich text.
    box->setTextFormat(Qt::PlainText);
    const bool named = email && !email->isEmpty();
    QPushButton* accept = box->addButton(named ? localized("登入") : localized("繼續"), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(localized("取消"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, accept, answer = std::move(answer)] {
        answer(box->clickedButton() == accept);
    });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace vantu
