#include "App/SidebarFooter.h"

#include "App/SidebarProfileButton.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Service/AuthManager.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

SidebarFooter::SidebarFooter(AuthManager* auth, QWidget* parent)
    : QWidget(parent), m_auth(auth ? *auth : AuthManager::shared())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_signedOut = new QWidget(this);
    auto* signedOutLayout = new QVBoxLayout(m_signedOut);
    signedOutLayout->setContentsMargins(16, 0, 16, 16);
    m_signIn = new QPushButton(m_signedOut);
    QFont signInFont = m_signIn->font();
    signInFont.setPixelSize(13);
    signInFont.setWeight(QFont::DemiBold);
    m_signIn->setFont(signInFont);
    m_signIn->setFocusPolicy(Qt::NoFocus);
    m_signIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(m_signIn);
    signedOutLayout->addWidget(m_signIn);
    column->addWidget(m_signedOut);

    m_signedIn = new QWidget(this);
    auto* signedInLayout = new QVBoxLayout(m_signedIn);
    signedInLayout->setContentsMargins(0, 0, 0, 0);
    signedInLayout->setSpacing(0);
    auto* dividerRow = new QVBoxLayout();
    dividerRow->setContentsMargins(16, 0, 16, 0);
    m_divider = new QWidget(m_signedIn);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    dividerRow->addWidget(m_divider);
    signedInLayout->addLayout(dividerRow);
    m_profile = new SidebarProfileButton(m_auth, m_signedIn);
    signedInLayout->addWidget(m_profile);
    column->addWidget(m_signedIn);

    connect(m_signIn, &QPushButton::clicked, this, [this] { m_auth.signIn(false); });
    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &SidebarFooter::updateBranch);

    updateLook();
    retranslate();
    updateBranch();
}

bool SidebarFooter::showsProfile() const
{
    return !m_signedIn->isHidden();
}

void SidebarFooter::updateBranch()
{
    const bool signedIn = m_auth.isAuthenticated();
    m_signedIn->setHidden(!signedIn);
    m_signedOut->setHidden(signedIn);
    if (!signedIn)
        m_profile->setShowPopover(false);
}

void SidebarFooter::retranslate()
{
    m_signIn->setText(localized("登入 / 註冊"));
    m_profile->retranslate();
}

void SidebarFooter::updateLook()
{
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, Theme::quaternary(palette()));
    m_divider->setPalette(dividerPalette);
    m_signIn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                           " border-radius: 8px; padding: 8px 0px; }"
                                           "QPushButton:pressed { background-color: %2; }")
                                .arg(Color::brandAccent().name(), Color::brandAccent().darker(115).name()));
}

void SidebarFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

} // namespace vantu
