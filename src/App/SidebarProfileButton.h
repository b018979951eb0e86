#pragma once

#include <QAbstractButton>

#include <optional>

namespace vantu {

class AuthManager;
class AvatarLoader;
class AvatarView;
class ProfilePopover;

// The signed-in user's row at the foot of the sidebar: avatar, name (cut at the end), e-mail (cut
// in the middle) and an up-chevron. A click opens the profile popover, whose rows go to the
// account tab or sign out; both close the popover first. Follows the sign-in state's change signals.
class SidebarProfileButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarProfileButton(AuthManager& auth, QWidget* parent = nullptr);
    ~SidebarProfileButton() override;

    // The user's name, else the looked-up "用戶".
    QString displayName() const;
    // The first character (grapheme) of the name, else of the e-mail, else of "用戶", upper-cased.
    QString avatarLetter() const;
    static QString avatarLetter(const std::optional<QString>& name, const std::optional<QString>& email);

    bool isHovered() const { return m_isHovered; }
    bool showPopover() const { return m_showPopover; }
    void setShowPopover(bool show);

    ProfilePopover* popover() const { return m_popover; }
    AvatarView* avatar() const { return m_avatar; }
    AvatarLoader* avatarLoader() const { return m_loader; }

    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void showPopoverChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateProfile();
    void chooseAccountSettings();
    void chooseSignOut();
    QRect textRect() const;

    AuthManager& m_auth;
    AvatarLoader* m_loader;
    AvatarView* m_avatar;
    ProfilePopover* m_popover;
    bool m_isHovered = false;
    bool m_showPopover = false;
};

} // namespace vantu
