#include "Features/Onboarding/HotkeyStep.h"

#include "Dictation/PermissionManager.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Features/Onboarding/OnboardingText.h"
#include "Features/Onboarding/PermissionPoll.h"
#include "Features/Onboarding/SplitOnboardingLayout.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Hotkeys/KeyboardDiagramView.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Widgets/SymbolProvider.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace vantu {

namespace {

constexpr int iconSide = 26;
// The spring with which a newly granted permission shows: it overshoots a little and settles.
constexpr int springMilliseconds = 400;

} // namespace

HotkeyStep::HotkeyStep(QWidget* parent)
    : QWidget(parent)
    , m_shortcut(KeyShortcut::load())
    , m_accessibilityGranted(PermissionProbe::shared().isAccessibilityTrusted())
    , m_poll(new PermissionPoll(
          pollInterval, [] { return PermissionProbe::shared().isAccessibilityTrusted(); }, [this] { trustGranted(); }, this))
{
    auto* column = new QWidget;
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    stack->addSpacing(40);
    m_icon = new QLabel(column);
    m_icon->setFixedSize(iconSide, iconSide);
    stack->addWidget(m_icon, 0, Qt::AlignLeft);
    stack->addSpacing(16);

    m_title = onboardingTextLabel(localized("設定快捷鍵"), 22, QFont::Bold, column);
    stack->addWidget(m_title, 0, Qt::AlignLeft);
    stack->addSpacing(10);

    m_description = onboardingTextLabel(localized("在任何 App 按下快捷鍵即可開始 / 停止錄音"), 13, QFont::Normal, column);
    m_description->setWordWrap(true);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    stack->addWidget(m_description);
    stack->addSpacing(24);

    m_badge = new OnboardingPermissionBadge(localized("輔助使用權限"), QString(), m_accessibilityGranted, {}, column);
    stack->addWidget(m_badge);
    stack->addSpacing(20);

    m_recorder = new HotkeyRecorderView(true, true, column);
    m_recorderEffect = new QGraphicsOpacityEffect(m_recorder);
    m_recorder->setGraphicsEffect(m_recorderEffect);
    stack->addWidget(m_recorder, 0, Qt::AlignLeft);
    stack->addSpacing(10);

    m_hint = onboardingTextLabel(hintText(), 12, QFont::Normal, column);
    m_hint->setWordWrap(true);
    m_hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_hintEffect = new QGraphicsOpacityEffect(m_hint);
    m_hint->setGraphicsEffect(m_hintEffect);
    stack->addWidget(m_hint);
    stack->addStretch(1);

    m_keyboard = new KeyboardDiagramView(highlightedKeyCodes(m_shortcut));

    // A full PC keyboard is wider than the right pane: the picture shrinks to fit.
    m_keyboard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new SplitOnboardingLayout(column, m_keyboard, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_layout);

    m_opacityAnimation = new QVariantAnimation(this);
    m_opacityAnimation->setDuration(springMilliseconds);
    m_opacityAnimation->setEasingCurve(QEasingCurve::OutBack);
    connect(m_opacityAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setControlsOpacity(value.toDouble()); });

    NotificationCenter::defaultCenter().addObserver(NotificationNames::hotkeyShortcutChanged, this,
                                                    [this](const Notification&) { shortcutChanged(); });

    updateBadge();
    updateControls(false);
    applyLook();
}

HotkeyStep::~HotkeyStep() = default;

QSet<quint16> HotkeyStep::highlightedKeyCodes(const KeyShortcut& shortcut)
{
    QSet<quint16> codes(shortcut.modifierKeyCodes.cbegin(), shortcut.modifierKeyCodes.cend());
    codes.insert(shortcut.keyCode);
    return codes;
}

QString HotkeyStep::hintText()
{
    // PC key names are words ("Right Ctrl"): run together they would read as one.
    return localized("預設使用 %1，點擊上方可自訂").arg(KeyShortcut::defaultShortcut().displayParts().join(u'+'));
}

bool HotkeyStep::isPolling() const
{
    return m_poll->isActive();
}

double HotkeyStep::controlsOpacity() const
{
    return m_recorderEffect->opacity();
}

void HotkeyStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_accessibilityGranted)
        announceTrust();
    else
        m_poll->start();
}

void HotkeyStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_poll->stop();
}

void HotkeyStep::trustGranted()
{
    if (!m_accessibilityGranted) {
        m_accessibilityGranted = true;
        updateBadge();
        updateControls(true);
    }
    announceTrust();
}

void HotkeyStep::announceTrust()
{
    if (m_hotkeyMonitorStarted)
        return;
    m_hotkeyMonitorStarted = true;
    NotificationCenter::defaultCenter().post(NotificationNames::onboardingAccessibilityGranted);
}

void HotkeyStep::shortcutChanged()
{
    m_shortcut = KeyShortcut::load();
    m_keyboard->setHighlightedKeyCodes(highlightedKeyCodes(m_shortcut));
}

void HotkeyStep::updateBadge()
{
    const bool hasPage = PermissionProbe::shared().hasSettingsPage(Permission::accessibility);
    QString subtitle;
    if (m_accessibilityGranted)
        subtitle = localized("已授權");
    else if (hasPage)
        subtitle = localized("快捷鍵需要此權限，請在系統設定中授權");
    else
        subtitle = PermissionManager::accessibilityWithoutSettingsPageText();
    std::function<void()> request;
    // The system's prompt answers later: the poll notices the trust, never the button.
    if (hasPage)
        request = [] { PermissionProbe::shared().requestAccessibilityAccess(); };
    m_badge->setValues(localized("輔助使用權限"), subtitle, m_accessibilityGranted, std::move(request));
}

void HotkeyStep::updateControls(bool animated)
{
    m_recorder->setEnabled(m_accessibilityGranted);
    const double target = m_accessibilityGranted ? 1.0 : dimmedOpacity;
    m_opacityAnimation->stop();
    if (animated && isVisible()) {
        m_opacityAnimation->setStartValue(controlsOpacity());
        m_opacityAnimation->setEndValue(target);
        m_opacityAnimation->start();
    } else {
        setControlsOpacity(target);
    }
}

void HotkeyStep::setControlsOpacity(double opacity)
{
    // The spring overshoots its end; an opacity cannot.
    const double clamped = std::clamp(opacity, 0.0, 1.0);
    m_recorderEffect->setOpacity(clamped);
    m_hintEffect->setOpacity(clamped);
}

void HotkeyStep::applyLook()
{
    const QPalette& palette = this->palette();
    m_icon->setPixmap(SymbolProvider::pixmap(QStringLiteral("command"), iconSide,
                                             OnboardingColors::twoWay(palette, 0.4, 0.45), devicePixelRatioF()));
    OnboardingColors::setTextColor(m_description, OnboardingColors::twoWay(palette, 0.5, 0.4));
    OnboardingColors::setTextColor(m_hint, OnboardingColors::twoWay(palette, 0.3, 0.55));
}

void HotkeyStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
