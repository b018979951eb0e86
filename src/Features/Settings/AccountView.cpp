#include "Features/Settings/AccountView.h"

#include "Features/Settings/SectionCard.h"
#include "Features/Settings/SettingsStyle.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Service/AuthManager.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

AccountView::AccountView(QWidget* parent) : AccountView(AuthManager::shared(), parent) {}

AccountView::AccountView(AuthManager& auth, QWidget* parent) : QScrollArea(parent), m_auth(auth)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's background shows through.
    viewport()->setAutoFillBackground(false);

    auto* page = new QWidget(this);
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_title = new QLabel(content);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SettingsStyle::sizedFont(m_title->font(), 15, QFont::DemiBold));
    m_subtitle = new QLabel(content);
    // The e-mail is the user's own text.
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(SettingsStyle::sizedFont(m_subtitle->font(), 13));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts);
    row->addStretch(1);
    m_button = new QPushButton(content);
    HoverCursor::pointingHandCursor(m_button);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    m_card = new SectionCard(content, page);
    column->addWidget(m_card);
    column->addStretch(1);
    setWidget(page);
    page->setAutoFillBackground(false);

    connect(m_button, &QPushButton::clicked, this, &AccountView::runAction);
    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &AccountView::refresh);
    connect(&m_auth, &AuthManager::userEmailChanged, this, &AccountView::refresh);
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    applyLook();
    retranslate();
}

void AccountView::retranslate()
{
    m_title->setText(localized("Vantu 用戶"));
    refresh();
}

void AccountView::refresh()
{
    const bool signedIn = m_auth.isAuthenticated();
    if (!signedIn)
        m_subtitle->setText(localized("尚未登入"));
    else if (const std::optional<QString> email = m_auth.userEmail())
        m_subtitle->setText(*email);
    else
        m_subtitle->setText(localized("已登入"));
    m_button->setText(signedIn ? localized("登出") : localized("登入"));
}

void AccountView::runAction()
{
    // Both return at once: the sign-in page opens in the browser and its answer arrives later
    // through the URL scheme, which the change signals bring here.
    if (m_auth.isAuthenticated())
        m_auth.signOut();
    else
        m_auth.signIn(false);
}

void AccountView::applyLook()
{
    SettingsStyle::setTextColor(m_subtitle, Theme::secondary(palette()));
}

void AccountView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
