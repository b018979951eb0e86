#include "App/SidebarProfileButton.h"

#include "App/AvatarLoader.h"
#include "App/AvatarView.h"
#include "App/ProfilePopover.h"
#include "App/SidebarTab.h"
#include "Dictation/Graphemes.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Localization/Localized.h"
#include "Service/AuthManager.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

namespace {
constexpr int sidebarProfileButtonHorizontalPadding = 12;
constexpr int sidebarProfileButtonVerticalPadding = 10;
constexpr int avatarSide = 28;
constexpr int sidebarProfileButtonSpacing = 8;
constexpr int chevronSize = 9;

QFont sidebarProfileButtonPixelFont(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

SidebarProfileButton::SidebarProfileButton(AuthManager& auth, QWidget* parent)
    : QAbstractButton(parent), m_auth(auth), m_loader(new AvatarLoader(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    HoverCursor::pointingHandCursor(this);
    m_avatar = new AvatarView(avatarSide, m_loader, this);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_popover = new ProfilePopover(m_loader, this);

    connect(this, &QAbstractButton::clicked, this, [this] { setShowPopover(!m_showPopover); });
    connect(m_popover, &ProfilePopover::hidden, this, [this] { setShowPopover(false); });
    connect(m_popover, &ProfilePopover::accountSettingsChosen, this, &SidebarProfileButton::chooseAccountSettings);
    connect(m_popover, &ProfilePopover::signOutChosen, this, &SidebarProfileButton::chooseSignOut);
    connect(&m_auth, &AuthManager::userNameChanged, this, &SidebarProfileButton::updateProfile);
    connect(&m_auth, &AuthManager::userEmailChanged, this, &SidebarProfileButton::updateProfile);
    connect(&m_auth, &AuthManager::userImageChanged, this, &SidebarProfileButton::updateProfile);
    updateProfile();
}

SidebarProfileButton::~SidebarProfileButton() = default;

QString SidebarProfileButton::displayName() const
{
    return m_auth.userName().value_or(localized("用戶"));
}

QString SidebarProfileButton::avatarLetter(const std::optional<QString>& name, const std::optional<QString>& email)
{
    const QString source = name ? *name : email ? *email : localized("用戶");
    return Graphemes::prefix(source, 1).toUpper();
}

QString SidebarProfileButton::avatarLetter() const
{
    return avatarLetter(m_auth.userName(), m_auth.userEmail());
}

void SidebarProfileButton::updateProfile()
{
    m_loader->setAddress(m_auth.userImage());
    m_avatar->setLetter(avatarLetter());
    m_popover->setProfile(displayName(), m_auth.userEmail(), avatarLetter());
    updateGeometry();
    update();
}

void SidebarProfileButton::retranslate()
{
    m_popover->retranslate();
    updateProfile();
}

void SidebarProfileButton::setShowPopover(bool show)
{
    if (show == m_showPopover)
        return;
    m_showPopover = show;
    if (show) {
        m_popover->adjustSize();
        // Above the row, as the row sits at the foot of the window.
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        m_popover->move(topLeft.x() + (width() - m_popover->width()) / 2,
                        std::max(0, topLeft.y() - m_popover->height()));
        m_popover->show();
    } else {
        m_popover->hide();
    }
    Q_EMIT showPopoverChanged();
}

void SidebarProfileButton::chooseAccountSettings()
{
    setShowPopover(false);
    NotificationCenter::defaultCenter().post(NotificationNames::sidebarSwitchTab,
                                             SidebarTab(SidebarTab::account).switchTabUserInfo());
}

void SidebarProfileButton::chooseSignOut()
{
    setShowPopover(false);
    m_auth.signOut();
}

QSize SidebarProfileButton::sizeHint() const
{
    const QFontMetrics nameMetrics(sidebarProfileButtonPixelFont(font(), 12, QFont::Medium));
    const QFontMetrics emailMetrics(sidebarProfileButtonPixelFont(font(), 10, QFont::Normal));
    int textHeight = nameMetrics.height();
    if (m_auth.userEmail())
        textHeight += 1 + emailMetrics.height();
    return {220, std::max(avatarSide, textHeight) + 2 * sidebarProfileButtonVerticalPadding};
}

QSize SidebarProfileButton::minimumSizeHint() const
{
    return {2 * sidebarProfileButtonHorizontalPadding + avatarSide + 2 * sidebarProfileButtonSpacing + chevronSize, sizeHint().height()};
}

QRect SidebarProfileButton::textRect() const
{
    const int left = sidebarProfileButtonHorizontalPadding + avatarSide + sidebarProfileButtonSpacing;
    const int right = width() - sidebarProfileButtonHorizontalPadding - chevronSize - sidebarProfileButtonSpacing;
    return QRect(left, sidebarProfileButtonVerticalPadding, std::max(0, right - left), height() - 2 * sidebarProfileButtonVerticalPadding);
}

void SidebarProfileButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_isHovered = true;
    update();
}

void SidebarProfileButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovered = false;
    update();
}

void SidebarProfileButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_avatar->move(sidebarProfileButtonHorizontalPadding, (height() - avatarSide) / 2);
}

void SidebarProfileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    if (m_isHovered)
        painter.fillRect(rect(), Theme::withOpacity(primary, 0.06));

    const QRect text = textRect();
    const QFont nameFont = sidebarProfileButtonPixelFont(font(), 12, QFont::Medium);
    const QFont emailFont = sidebarProfileButtonPixelFont(font(), 10, QFont::Normal);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics emailMetrics(emailFont);
    const std::optional<QString> email = m_auth.userEmail();
    const int blockHeight = nameMetrics.height() + (email ? 1 + emailMetrics.height() : 0);
    int y = text.top() + (text.height() - blockHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(primary);
    painter.drawText(QRect(text.left(), y, text.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(displayName(), Qt::ElideRight, text.width()));
    if (email) {
        y += nameMetrics.height() + 1;
        painter.setFont(emailFont);
        painter.setPen(Theme::secondary(palette()));
        painter.drawText(QRect(text.left(), y, text.width(), emailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         emailMetrics.elidedText(*email, Qt::ElideMiddle, text.width()));
    }
    const QRectF chevron(width() - sidebarProfileButtonHorizontalPadding - chevronSize, (height() - chevronSize) / 2.0, chevronSize,
                         chevronSize);
    SymbolProvider::paint(painter, chevron, QStringLiteral("chevron.up"), Theme::tertiary(palette()));
}

} // namespace vantu
