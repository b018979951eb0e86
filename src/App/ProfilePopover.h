#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace vantu {

class AvatarLoader;
class AvatarView;

// The popover of the sidebar's profile row, 220 pixels wide: the user's avatar, name and e-mail
// (plain text, wrapped), then the rows "帳戶設定" and "登出". A Qt popup: a click elsewhere closes
// it. It only reports the rows; the profile button acts on them.
class ProfilePopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 220;

    ProfilePopover(AvatarLoader* loader, QWidget* parent = nullptr);

    void setProfile(const QString& displayName, const std::optional<QString>& email, const QString& letter);
    void retranslate();

    AvatarView* avatar() const { return m_avatar; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* emailLabel() const { return m_email; }
    QPushButton* accountSettingsRow() const { return m_accountSettings; }
    QPushButton* signOutRow() const { return m_signOut; }

Q_SIGNALS:
    void accountSettingsChosen();
    void signOutChosen();
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateLook();

    AvatarView* m_avatar;
    QLabel* m_name;
    QLabel* m_email;
    QList<QWidget*> m_dividers;
    QPushButton* m_accountSettings;
    QPushButton* m_signOut;
};

} // namespace vantu
