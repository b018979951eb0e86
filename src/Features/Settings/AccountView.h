#pragma once

#include <QScrollArea>

class QLabel;
class QPushButton;

namespace vantu {

class AuthManager;
class SectionCard;

// The account tab: one card that tells whether Vantu is signed in and as whom ("Vantu 用戶" above
// the e-mail, "已登入" while no e-mail is known, "尚未登入" when signed out) and offers the one
// action that fits, "登出" or "登入". It follows the sign-in state's change signals and keeps no
// state of its own; the e-mail is shown exactly as stored, as plain text.
class AccountView : public QScrollArea {
    Q_OBJECT
public:
    // On AuthManager::shared().
    explicit AccountView(QWidget* parent = nullptr);
    AccountView(AuthManager& auth, QWidget* parent = nullptr);

    SectionCard* card() const { return m_card; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QPushButton* actionButton() const { return m_button; }

    // Reads the texts again in the current interface language.
    void retranslate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void runAction();
    void applyLook();

    AuthManager& m_auth;
    SectionCard* m_card;
    QLabel* m_title;
    QLabel* m_subtitle;
    QPushButton* m_button;
};

} // namespace vantu
