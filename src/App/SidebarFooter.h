#pragma once

#include <QWidget>

class QPushButton;

namespace vantu {

class AuthManager;
class SidebarProfileButton;

// The foot of the main window's sidebar. Signed out: the full-width "登入 / 註冊" button, which
// opens the web sign-in. Signed in: a divider and the profile row. Follows the sign-in state's change
// signals, so a sign-in, a sign-out or a profile refresh shows at once.
class SidebarFooter : public QWidget {
    Q_OBJECT
public:
    // On `auth`, the process's sign-in state when null.
    explicit SidebarFooter(AuthManager* auth = nullptr, QWidget* parent = nullptr);

    bool showsProfile() const;
    QPushButton* signInButton() const { return m_signIn; }
    SidebarProfileButton* profileButton() const { return m_profile; }

    void retranslate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateBranch();
    void updateLook();

    AuthManager& m_auth;
    QWidget* m_signedOut;
    QWidget* m_signedIn;
    QWidget* m_divider;
    QPushButton* m_signIn;
    SidebarProfileButton* m_profile;
};

} // namespace vantu
