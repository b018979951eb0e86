#include "Features/Onboarding/LoginStep.h"

#include "Features/Onboarding/FullWidthOnboardingLayout.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingGrantedView.h"
#include "Features/Onboarding/OnboardingLogo.h"
#include "Localization/Localized.h"
#include "Service/AuthManager.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace vantu {

namespace {

constexpr int signInGlyphSide = 20;

QLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QVBoxLayout* lookStack(QWidget* look)
{
    auto* stack = new QVBoxLayout(look);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    look->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return stack;
}

} // namespace

LoginStep::LoginStep(std::function<void()> onLoggedIn, QWidget* parent)
    : QWidget(parent)
    , m_auth(AuthManager::shared())
    , m_onLoggedIn(std::move(onLoggedIn))
    , m_wasLoggedInOnAppear(m_auth.isAuthenticated())
{
    auto* column = new QWidget;
    // Flexible space above and below: the look stands in the middle of the page's height.
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);
    m_signInLook = buildSignInLook();
    m_signedInLook = buildSignedInLook();
    stack->addWidget(m_signInLook, 0, Qt::AlignHCenter);
    stack->addWidget(m_signedInLook, 0, Qt::AlignHCenter);
    stack->addStretch(1);

    m_layout = new FullWidthOnboardingLayout(column, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_layout);

    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &LoginStep::refresh);
    connect(&m_auth, &AuthManager::userEmailChanged, this, &LoginStep::refresh);
    refresh();
    applyLook();
}

LoginStep::~LoginStep() = default;

QWidget* LoginStep::buildSignInLook()
{
    auto* look = new QWidget;
    QVBoxLayout* stack = lookStack(look);

    auto* logo = new OnboardingLogo(look);
    m_logos.append(logo);
    stack->addWidget(logo, 0, Qt::AlignHCenter);
    stack->addSpacing(20);

    m_title = textLabel(localized("登入以開始使用"), 22, QFont::Bold, look);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);
    stack->addSpacing(8);

    m_subtitle = textLabel(localized("登入後即可體驗 AI 語音輸入"), 13, QFont::Normal, look);
    stack->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    stack->addSpacing(36);

    // White with dark grey text in both appearances.
    OnboardingButton::Look buttonLook;
    buttonLook.background = Qt::white;
    buttonLook.foreground = OnboardingColors::grey(0.2);
    buttonLook.pixelSize = 15;
    buttonLook.weight = QFont::Medium;
    buttonLook.horizontalPadding = 28;
    buttonLook.verticalPadding = 13;
    buttonLook.shadow = QColor(0, 0, 0, 26);
    buttonLook.shadowRadius = 2;
    buttonLook.shadowOffsetY = 1;
    buttonLook.imageSide = signInGlyphSide;
    buttonLook.imageSpacing = 12;
    m_signInButton = new OnboardingButton(localized("使用 Google 繼續"), buttonLook, look);
    connect(m_signInButton, &OnboardingButton::clicked, this, [this] { m_auth.signIn(false); });
    stack->addWidget(m_signInButton, 0, Qt::AlignHCenter);
    stack->addSpacing(20);

    m_note = textLabel(localized("我們僅使用 Google 驗證身份，不會存取你的 Google 資料"), 11, QFont::Normal, look);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // It wraps within 280 px; a shorter text keeps its own width.
    m_note->setFixedWidth(std::min(280, QFontMetrics(m_note->font()).horizontalAdvance(m_note->text()) + 1));
    stack->addWidget(m_note, 0, Qt::AlignHCenter);
    return look;
}

QWidget* LoginStep::buildSignedInLook()
{
    auto* look = new QWidget;
    m_signedInStack = lookStack(look);

    auto* logo = new OnboardingLogo(look);
    m_logos.append(logo);
    m_signedInStack->addWidget(logo, 0, Qt::AlignHCenter);
    m_signedInStack->addSpacing(24);

    m_grantedView = new OnboardingGrantedView(m_wasLoggedInOnAppear, look);
    m_signedInStack->addWidget(m_grantedView, 0, Qt::AlignHCenter);
    m_signedInStack->addSpacing(12);

    m_account = new QWidget(look);
    QVBoxLayout* account = lookStack(m_account);
    // The address is the account's own, shown as it is.
    m_emailLabel = textLabel(QString(), 16, QFont::Medium, m_account);
    account->addWidget(m_emailLabel, 0, Qt::AlignHCenter);
    account->addSpacing(24);
    OnboardingButton::Look linkLook;
    linkLook.pixelSize = 13;
    linkLook.underline = true;
    m_otherAccountButton = new OnboardingButton(localized("使用其他帳號"), linkLook, m_account);
    connect(m_otherAccountButton, &OnboardingButton::clicked, this, [this] { m_auth.signIn(true); });
    account->addWidget(m_otherAccountButton, 0, Qt::AlignHCenter);
    m_signedInStack->addWidget(m_account, 0, Qt::AlignHCenter);
    return look;
}

bool LoginStep::showsSignedInLook() const
{
    return m_showingSignedIn;
}

void LoginStep::refresh()
{
    const bool signedIn = m_auth.isAuthenticated();
    if (signedIn && !m_showingSignedIn && m_grantedView != nullptr && m_grantedView->animate()) {
        // Signed in again on this page: a fresh mark, which springs in (or not) as the first one.
        auto* fresh = new OnboardingGrantedView(m_wasLoggedInOnAppear, m_signedInLook);
        delete m_signedInStack->replaceWidget(m_grantedView, fresh);
        delete m_grantedView.data();
        m_grantedView = fresh;
        applyLook();
    }
    m_showingSignedIn = signedIn;
    m_signInLook->setVisible(!signedIn);
    m_signedInLook->setVisible(signedIn);

    const std::optional<QString> email = m_auth.userEmail();
    m_emailLabel->setText(email.value_or(QString()));
    m_account->setVisible(email.has_value());
}

void LoginStep::applyLook()
{
    const QPalette& current = palette();
    OnboardingColors::setTextColor(m_title, Theme::primary(current));
    OnboardingColors::setTextColor(m_subtitle, OnboardingColors::twoWay(current, 0.5, 0.4));
    OnboardingColors::setTextColor(m_note, OnboardingColors::twoWay(current, 0.2, 0.65));
    OnboardingColors::setTextColor(m_emailLabel, OnboardingColors::twoWay(current, 0.5, 0.4));
    OnboardingButton::Look link = m_otherAccountButton->look();
    link.foreground = OnboardingColors::twoWay(current, 0.3, 0.55);
    m_otherAccountButton->setLook(link);
    m_signInButton->setImage(SymbolProvider::artwork(QStringLiteral("GoogleLogo"),
                                                     QSize(signInGlyphSide, signInGlyphSide), devicePixelRatioF()));
}

void LoginStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
