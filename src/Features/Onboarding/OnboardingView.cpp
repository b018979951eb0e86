#include "Features/Onboarding/OnboardingView.h"

#include "Features/Onboarding/CompletionStep.h"
#include "Features/Onboarding/GlassButton.h"
#include "Features/Onboarding/HotkeyStep.h"
#include "Features/Onboarding/LoginStep.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingGrantedView.h"
#include "Features/Onboarding/OnboardingRecordingManager.h"
#include "Features/Onboarding/OnboardingStepDots.h"
#include "Features/Onboarding/PermissionPoll.h"
#include "Features/Onboarding/PracticeStep.h"
#include "Features/Onboarding/WelcomeStep.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Service/AuthManager.h"
#include "Widgets/SymbolProvider.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QTransform>
#include <QVBoxLayout>

namespace vantu {

namespace {

// The quiet colour of the top bar's controls.
QColor quietControl(const QPalette& palette)
{
    return OnboardingColors::twoWay(palette, 0.3, 0.55);
}

// The back button's chevron pointing left: the bundled upward chevron turned a quarter. Its stroke
// fills only the middle of the symbol's square, so a square of 20 gives a chevron as tall as an
// 11 px semibold glyph.
constexpr int chevronSquare = 20;

QPixmap leftChevron(const QColor& color, qreal devicePixelRatio)
{
    const QPixmap up = SymbolProvider::pixmap(QStringLiteral("chevron.up"), chevronSquare, color, devicePixelRatio);
    QPixmap left = up.transformed(QTransform().rotate(-90), Qt::SmoothTransformation);
    left.setDevicePixelRatio(up.devicePixelRatio());
    return left;
}

// A widget that keeps its place in a layout while it is hidden (and so cannot be clicked).
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

OnboardingView::OnboardingView(std::function<void()> onComplete, QWidget* parent)
    : OnboardingView(std::move(onComplete), Neighbours{}, parent)
{
}

OnboardingView::OnboardingView(std::function<void()> onComplete, Neighbours neighbours, QWidget* parent)
    : QWidget(parent)
    , m_onComplete(std::move(onComplete))
    , m_makeStep(neighbours.makeStep ? std::move(neighbours.makeStep) : StepFactory(&OnboardingView::makeDefaultStep))
    , m_defaults(neighbours.defaults ? *neighbours.defaults : UserDefaults::standard())
    , m_auth(neighbours.auth ? *neighbours.auth : AuthManager::shared())
    , m_modelContext(neighbours.modelContext)
    , m_ownPracticeManager(neighbours.practiceManager ? std::unique_ptr<OnboardingRecordingManager>()
                                                   : std::make_unique<OnboardingRecordingManager>())
    , m_practiceManager(neighbours.practiceManager ? neighbours.practiceManager : m_ownPracticeManager.get())
    , m_currentStep(storedStep(m_defaults))
    , m_accessibilityGranted(PermissionProbe::shared().isAccessibilityTrusted())
    , m_accessibilityPoll(new PermissionPoll(
          permissionPollInterval, [] { return PermissionProbe::shared().isAccessibilityTrusted(); },
          [this] { accessibilityGrantedByPoll(); }, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top bar.
    auto* topBar = new QWidget(this);
    topBar->setFixedHeight(topBarTopPadding + topBarHeight);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(topBarHorizontalPadding, topBarTopPadding, topBarHorizontalPadding, 0);

    OnboardingButton::Look backLook;
    backLook.imageSide = chevronSquare;
    backLook.horizontalPadding = (backButtonSide - backLook.imageSide) / 2;
    m_backButton = new OnboardingButton(QString(), backLook, topBar);
    m_backButton->setFixedSize(backButtonSide, backButtonSide);
    keepPlaceWhenHidden(m_backButton);
    connect(m_backButton, &QAbstractButton::clicked, this, [this] { navigate(Edge::leading, [this] { goBack(); }); });
    bar->addWidget(m_backButton, 0, Qt::AlignVCenter);
    bar->addStretch(1);

    m_dots = new OnboardingStepDots(topBar);
    bar->addWidget(m_dots, 0, Qt::AlignVCenter);
    bar->addStretch(1);

    OnboardingButton::Look skipLook;
    skipLook.pixelSize = 11;
    skipLook.weight = QFont::Medium;
    m_skipButton = new OnboardingButton(QString(), skipLook, topBar);
    keepPlaceWhenHidden(m_skipButton);
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { navigate(Edge::trailing, [this] { goNext(); }); });
    bar->addWidget(m_skipButton, 0, Qt::AlignVCenter);
    column->addWidget(topBar);

    // The page: its own geometry, as pages slide across it.
    m_stepArea = new QWidget(this);
    m_stepArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stepArea->installEventFilter(this);
    column->addWidget(m_stepArea, 1);

    // The wide button.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(buttonHorizontalPadding, 0, buttonHorizontalPadding, buttonBottomPadding);
    m_primaryButton = new GlassButton(this);
    connect(m_primaryButton, &QAbstractButton::clicked, this, &OnboardingView::primaryButtonClicked);
    buttonRow->addWidget(m_primaryButton);
    column->addLayout(buttonRow);

    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &OnboardingView::refreshChrome);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            refreshChrome();
    });

    showStep(m_currentStep, false);
    applyLook();
    refreshChrome();
}

OnboardingView::~OnboardingView()
{
    stopPermissionPolling();
    delete m_transition.data();
    // The pages go before the practice manager they may hold.
    delete m_leavingStepWidget.data();
    delete m_stepWidget.data();
    m_ownPracticeManager.reset();
}

// MARK: - Steps

QWidget* OnboardingView::makeDefaultStep(OnboardingStep step, OnboardingRecordingManager& practiceManager,
                                         QWidget* parent)
{
    switch (step) {
    case OnboardingStep::welcome: return new WelcomeStep(parent);
    // The flow follows the sign-in through its button's rule, not through the page's callback.
    case OnboardingStep::login: return new LoginStep([] {}, parent);
    case OnboardingStep::hotkey: return new HotkeyStep(parent);
    case OnboardingStep::practice: return new PracticeStep(practiceManager, parent);
    case OnboardingStep::completion: return new CompletionStep(parent);
    }
    return new QWidget(parent);
}

OnboardingStep OnboardingView::storedStep(const UserDefaults& defaults)
{
    return OnboardingSteps::fromRawValue(SettingsKeys::onboardingCurrentStep.value(defaults)).value_or(OnboardingStep::welcome);
}

QString OnboardingView::continueTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome: return localized("開始設定");
    case OnboardingStep::completion: return localized("開始使用 Vantu");
    case OnboardingStep::login:
    case OnboardingStep::hotkey:
    case OnboardingStep::practice: break;
    }
    return localized("繼續");
}

bool OnboardingView::showsBackButton() const
{
    return m_currentStep == OnboardingStep::login || m_currentStep == OnboardingStep::hotkey
        || m_currentStep == OnboardingStep::practice;
}

bool OnboardingView::isContinueDisabled() const
{
    switch (m_currentStep) {
    case OnboardingStep::login: return !m_auth.isAuthenticated();
    case OnboardingStep::hotkey: return !m_accessibilityGranted;
    case OnboardingStep::welcome:
    case OnboardingStep::practice:
    case OnboardingStep::completion: break;
    }
    return false;
}

// MARK: - Navigation

void OnboardingView::navigate(Edge edge, const std::function<void()>& action)
{
    m_transitionEdge = edge;
    m_animateChange = true;
    action();
    m_animateChange = false;
}

void OnboardingView::goBack()
{
    if (const auto previous = OnboardingSteps::fromRawValue(OnboardingSteps::rawValue(m_currentStep) - 1))
        setCurrentStep(*previous);
}

void OnboardingView::goNext()
{
    if (const auto next = OnboardingSteps::fromRawValue(OnboardingSteps::rawValue(m_currentStep) + 1))
        setCurrentStep(*next);
    else
        completeOnboarding();
}

void OnboardingView::primaryButtonClicked()
{
    if (isContinueDisabled())
        return;
    if (m_currentStep == OnboardingStep::completion)
        completeOnboarding();
    else
        navigate(Edge::trailing, [this] { goNext(); });
}

void OnboardingView::setCurrentStep(OnboardingStep step)
{
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    showStep(step, m_animateChange);
    SettingsKeys::onboardingCurrentStep.set(m_defaults, OnboardingSteps::rawValue(step));
    if (step == OnboardingStep::hotkey && !m_accessibilityGranted)
        startPermissionPolling();
    else
        stopPermissionPolling();
    refreshChrome();
    focusPrimaryButton();
    Q_EMIT currentStepChanged(step);
}

void OnboardingView::completeOnboarding()
{
    if (m_completed)
        return;
    m_completed = true;
    // A practice recording must not outlive onboarding, holding the microphone and its panel.
    m_practiceManager->cancel();
    stopPermissionPolling();
    SettingsKeys::onboardingCurrentStep.remove(m_defaults);
    SettingsKeys::onboardingCompleted.set(m_defaults, true);
    // The completion closes the window that holds this view.
    const QPointer<OnboardingView> self(this);
    NotificationCenter::defaultCenter().post(NotificationNames::onboardingDidComplete);
    if (self && m_onComplete)
        m_onComplete();
}

// MARK: - Pages and their slide

void OnboardingView::showStep(OnboardingStep step, bool animated)
{
    finishTransition();
    QWidget* const leaving = m_stepWidget;
    QWidget* const page = m_makeStep(step, *m_practiceManager, m_stepArea);
    Q_ASSERT(page);
    page->setParent(m_stepArea);
    page->setGeometry(m_stepArea->rect());
    m_stepWidget = page;

    if (!leaving || !animated || !isVisible()) {
        delete leaving;
        page->show();
        return;
    }

    // Leading is the left in a left-to-right layout.
    const int width = m_stepArea->width();
    const bool fromRight = (m_transitionEdge == Edge::trailing) == (layoutDirection() == Qt::LeftToRight);
    const QPoint offside(fromRight ? width : -width, 0);

    auto* group = new QParallelAnimationGroup(this);
    const QEasingCurve easing(QEasingCurve::InOutQuad);
    const auto slide = [&](QWidget* widget, QPoint from, QPoint to, qreal fromOpacity, qreal toOpacity) {
        auto* position = new QPropertyAnimation(widget, "pos", group);
        position->setDuration(transitionMilliseconds);
        position->setEasingCurve(easing);
        position->setStartValue(from);
        position->setEndValue(to);
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(fromOpacity);
        widget->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", group);
        fade->setDuration(transitionMilliseconds);
        fade->setEasingCurve(easing);
        fade->setStartValue(fromOpacity);
        fade->setEndValue(toOpacity);
        widget->move(from);
    };
    slide(page, offside, QPoint(0, 0), 0.0, 1.0);
    slide(leaving, QPoint(0, 0), -offside, 1.0, 0.0);
    page->show();
    page->raise();
    m_leavingStepWidget = leaving;
    m_transition = group;
    connect(group, &QAbstractAnimation::finished, this, &OnboardingView::transitionFinished);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingView::finishTransition()
{
    if (m_transition && m_transition->state() != QAbstractAnimation::Stopped)
        m_transition->setCurrentTime(m_transition->totalDuration());
    // Stopped without reaching its end (or never started): tidy up all the same.
    if (m_leavingStepWidget)
        transitionFinished();
}

void OnboardingView::transitionFinished()
{
    m_transition = nullptr;
    delete m_leavingStepWidget.data();
    m_leavingStepWidget = nullptr;
    if (m_stepWidget) {
        // Drawn directly again, not through the fade's off-screen picture.
        m_stepWidget->setGraphicsEffect(nullptr);
        m_stepWidget->setGeometry(m_stepArea->rect());
    }
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stepArea && event->type() == QEvent::Resize) {
        finishTransition();
        if (m_stepWidget)
            m_stepWidget->setGeometry(m_stepArea->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// MARK: - Chrome

void OnboardingView::refreshChrome()
{
    const bool back = showsBackButton();
    m_backButton->setVisible(back);
    m_backButton->setEnabled(back);
    m_dots->setVisible(back);
    m_dots->setCurrent(m_currentStep);
    const bool skip = back && m_currentStep == OnboardingStep::practice;
    m_skipButton->setText(localized("跳過"));
    m_skipButton->setVisible(skip);
    m_skipButton->setEnabled(skip);

    const bool wasEnabled = m_primaryButton->isEnabled();
    m_primaryButton->setText(continueTitle(m_currentStep));
    m_primaryButton->setEnabled(!isContinueDisabled());
    m_primaryButton->update();
    if (!wasEnabled && m_primaryButton->isEnabled())
        focusPrimaryButton();
}

void OnboardingView::applyLook()
{
    const QColor quiet = quietControl(palette());
    m_backButton->setImage(leftChevron(quiet, devicePixelRatioF()));
    OnboardingButton::Look skipLook = m_skipButton->look();
    skipLook.foreground = quiet;
    m_skipButton->setLook(skipLook);
}

void OnboardingView::focusPrimaryButton()
{
    if (!m_primaryButton->isEnabled())
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && m_stepWidget && m_stepWidget->isAncestorOf(focus))
        return;
    m_primaryButton->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

// MARK: - On screen

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_practiceManager->setup(m_modelContext);
    if (m_currentStep == OnboardingStep::hotkey && !m_accessibilityGranted)
        startPermissionPolling();
    focusPrimaryButton();
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    stopPermissionPolling();
}

// MARK: - Accessibility

bool OnboardingView::isPollingAccessibility() const
{
    return m_accessibilityPoll->isActive();
}

void OnboardingView::startPermissionPolling()
{
    m_accessibilityPoll->start();
}

void OnboardingView::stopPermissionPolling()
{
    m_accessibilityPoll->stop();
}

void OnboardingView::accessibilityGrantedByPoll()
{
    m_accessibilityGranted = true;
    refreshChrome();
}

} // namespace vantu
