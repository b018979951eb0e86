#include "Features/Onboarding/PracticeStep.h"

#include "Dictation/PermissionManager.h"
#include "Features/Onboarding/MockNotepadView.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingGrantedView.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Features/Onboarding/OnboardingText.h"
#include "Features/Onboarding/SplitOnboardingLayout.h"
#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Hotkeys/HotkeyToggleOverride.h"
#include "Hotkeys/KeyShortcut.h"
#include "Hotkeys/KeycapRowView.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

VANTU_LOGGING_CATEGORY(lcPracticeStep, "PracticeStep")

namespace vantu {

namespace {

using Kind = OnboardingRecordingManager::State::Kind;

constexpr int panelTopPadding = 40;
constexpr int bigSymbolSide = 26;

// What the page installs as the shortcut's override: the toggle of one manager, on behalf of one
// page, so that a page leaving the screen removes only its own.
struct PracticeShortcutToggle {
    QPointer<OnboardingRecordingManager> manager;
    const PracticeStep* page;

    void operator()() const
    {
        if (manager)
            PracticeStep::toggle(*manager);
    }
};

bool microphoneAuthorized()
{
    return PermissionProbe::shared().microphoneAuthorizationStatus() == AuthorizationStatus::authorized;
}

QLabel* wrappingLabel(const QString& text, int pixelSize, QWidget* parent, bool italic = false)
{
    QLabel* label = onboardingTextLabel(text, pixelSize, QFont::Normal, parent, italic);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QLabel* symbolLabel(int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    return label;
}

QVBoxLayout* panelStack(QWidget* panel)
{
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

// A row of a leading symbol or mark and a text, centred on each other, 8 apart.
QHBoxLayout* statusRow(QVBoxLayout* stack, QWidget* leading, QLabel* text)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch(1);
    stack->addLayout(row);
    return row;
}

// The recording mark: a still red dot.
class RecordingDot final : public QWidget {
public:
    explicit RecordingDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OnboardingColors::systemRed(palette()));
        painter.drawEllipse(QRectF(rect()));
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            update();
    }
};

QColor strongText(const QPalette& palette)
{
    return OnboardingColors::twoWay(palette, 1.0, 0.1);
}

QColor pillFill(const QPalette& palette)
{
    return Theme::isDark(palette) ? Theme::withOpacity(Qt::white, 0.12) : Theme::withOpacity(Qt::black, 0.06);
}

} // namespace

PracticeStep::PracticeStep(OnboardingRecordingManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(&manager)
    , m_shortcutParts(KeyShortcut::load().displayParts())
    , m_micGranted(microphoneAuthorized())
    , m_hasMicrophoneSettingsPage(PermissionProbe::shared().hasSettingsPage(Permission::microphone))
    , m_sampleTextValue(localized("試著說：「今天天氣真好，我想出去走走」"))
{
    auto* left = new QWidget;
    left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_column = new QVBoxLayout(left);
    m_column->setContentsMargins(0, panelTopPadding, 0, 0);
    m_column->setSpacing(0);
    m_panels[int(Kind::idle)] = buildIdlePanel();
    m_panels[int(Kind::recording)] = buildRecordingPanel();
    m_panels[int(Kind::processing)] = buildProcessingPanel();
    m_panels[int(Kind::completed)] = buildCompletedPanel();
    m_panels[int(Kind::error)] = buildErrorPanel();
    m_panels[int(Kind::micDenied)] = buildMicDeniedPanel();
    for (QWidget* panel : m_panels) {
        panel->setParent(left);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panel->hide();
        m_column->addWidget(panel);
    }
    m_column->addStretch(1);

    m_notepad = new MockNotepadView(QString(), localized("按下快捷鍵開始錄音⋯"), false);
    m_notepad->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_notepad->setMaximumHeight(notepadMaximumHeight);

    m_layout = new SplitOnboardingLayout(left, m_notepad, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_layout);

    // The result on show when the page is made is not typed: only a new one is.
    const OnboardingRecordingManager::State state = manager.state();
    if (state.is(Kind::completed))
        m_completedText = state.text();
    m_shownPanel = state.kind();
    m_panels[int(m_shownPanel)]->show();
    connect(&manager, &OnboardingRecordingManager::stateChanged, this, &PracticeStep::followManager);
    followManager();
    refreshBadge();
    applyLook();
}

PracticeStep::~PracticeStep()
{
    // A page destroyed while shown leaves the shortcut to dictation all the same.
    removeShortcutOverride();
}

// MARK: - Panels

QWidget* PracticeStep::buildIdlePanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);

    m_idleIcon = symbolLabel(bigSymbolSide, panel);
    stack->addWidget(m_idleIcon, 0, Qt::AlignLeft);
    stack->addSpacing(16);

    QLabel* title = onboardingTextLabel(localized("按下快捷鍵開始錄音"), 22, QFont::Bold, panel);
    m_defaultTexts << title;
    stack->addWidget(title);
    stack->addSpacing(10);

    m_badge = new OnboardingPermissionBadge(localized("麥克風權限"), QString(), m_micGranted, {}, panel);
    stack->addWidget(m_badge);
    stack->addSpacing(16);

    stack->addWidget(buildKeycapHint(localized("按下"), localized("開始"), &m_idleKeycaps));
    stack->addSpacing(20);

    m_sampleText = wrappingLabel(m_sampleTextValue, 12, panel, true);
    m_faintTexts << m_sampleText;
    stack->addWidget(m_sampleText);
    stack->addSpacing(16);

    m_startButton = new OnboardingButton(localized("開始錄音"), {}, panel);
    m_pills.append({m_startButton, QStringLiteral("mic.fill"), 11});
    connect(m_startButton, &OnboardingButton::clicked, this, &PracticeStep::toggleRecording);
    stack->addWidget(m_startButton, 0, Qt::AlignLeft);
    return panel;
}

QWidget* PracticeStep::buildRecordingPanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);

    m_recordingDot = new RecordingDot(panel);
    QLabel* status = onboardingTextLabel(localized("錄音中⋯"), 13, QFont::Medium, panel);
    m_mutedTexts << status;
    statusRow(stack, m_recordingDot, status);
    stack->addSpacing(16);

    stack->addWidget(buildKeycapHint(localized("再按一次"), localized("結束"), &m_recordingKeycaps));
    stack->addSpacing(16);

    m_stopButton = new OnboardingButton(localized("停止錄音"), {}, panel);
    m_pills.append({m_stopButton, QStringLiteral("stop.fill"), 9});
    connect(m_stopButton, &OnboardingButton::clicked, this, &PracticeStep::toggleRecording);
    stack->addWidget(m_stopButton, 0, Qt::AlignLeft);
    return panel;
}

QWidget* PracticeStep::buildProcessingPanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);
    m_spinner = new ActivitySpinner(ActivitySpinner::smallSize, panel);
    QLabel* status = onboardingTextLabel(localized("AI 正在潤飾⋯"), 13, QFont::Medium, panel);
    m_mutedTexts << status;
    statusRow(stack, m_spinner, status);
    return panel;
}

QWidget* PracticeStep::buildCompletedPanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);

    m_completedIcon = symbolLabel(16, panel);
    QLabel* status = onboardingTextLabel(localized("完成！文字已出現在右側"), 13, QFont::Medium, panel);
    m_mutedTexts << status;
    statusRow(stack, m_completedIcon, status);
    stack->addSpacing(20);

    // Two lines 4 px apart: each line of the text is a label of its own.
    auto* note = new QWidget(panel);
    auto* lines = new QVBoxLayout(note);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    const QStringList noteLines = localized("這就是 Vantu 的核心體驗：\n說話 → AI 潤飾 → 插入文字").split(u'\n');
    for (const QString& line : noteLines) {
        QLabel* label = onboardingTextLabel(line, 12, QFont::Normal, note);
        m_faintTexts << label;
        lines->addWidget(label);
    }
    stack->addWidget(note);
    return panel;
}

QWidget* PracticeStep::buildErrorPanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);

    m_errorIcon = symbolLabel(14, panel);
    m_errorMessage = onboardingTextLabel(QString(), 13, QFont::Medium, panel);
    m_errorMessage->setWordWrap(true);
    m_mutedTexts << m_errorMessage;
    statusRow(stack, m_errorIcon, m_errorMessage);
    stack->addSpacing(16);

    m_retryButton = new OnboardingButton(localized("再試一次"), {}, panel);
    m_pills.append({m_retryButton, QString(), 0});
    connect(m_retryButton, &OnboardingButton::clicked, this, [this] {
        if (m_manager)
            m_manager->cancel();
    });
    stack->addWidget(m_retryButton, 0, Qt::AlignLeft);
    return panel;
}

QWidget* PracticeStep::buildMicDeniedPanel()
{
    auto* panel = new QWidget;
    QVBoxLayout* stack = panelStack(panel);

    m_micDeniedIcon = symbolLabel(bigSymbolSide, panel);
    stack->addWidget(m_micDeniedIcon, 0, Qt::AlignLeft);
    stack->addSpacing(16);

    QLabel* title = onboardingTextLabel(localized("需要麥克風權限"), 22, QFont::Bold, panel);
    m_defaultTexts << title;
    stack->addWidget(title);
    stack->addSpacing(10);

    // Without a settings page the user is told what to change instead of being sent there.
    m_micDeniedText = wrappingLabel(m_hasMicrophoneSettingsPage
                                        ? localized("Vantu 需要麥克風來錄製你的語音，請在系統設定中授權")
                                        : localized("找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。"),
                                    13, panel);
    m_mutedTexts << m_micDeniedText;
    stack->addWidget(m_micDeniedText);

    if (m_hasMicrophoneSettingsPage) {
        stack->addSpacing(24);
        m_openSettingsButton = new OnboardingButton(localized("開啟系統設定"), {}, panel);
        m_pills.append({m_openSettingsButton, QString(), 0});
        connect(m_openSettingsButton, &OnboardingButton::clicked, this, &PracticeStep::openMicrophoneSettings);
        stack->addWidget(m_openSettingsButton, 0, Qt::AlignLeft);
    }
    return panel;
}

QWidget* PracticeStep::buildKeycapHint(const QString& leading, const QString& trailing, KeycapRowView** keycaps)
{
    auto* hint = new QWidget;
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QLabel* before = onboardingTextLabel(leading, 12, QFont::Normal, hint);
    *keycaps = new KeycapRowView(m_shortcutParts, hint);
    QLabel* after = onboardingTextLabel(trailing, 12, QFont::Normal, hint);
    m_mutedTexts << before << after;
    row->addWidget(before, 0, Qt::AlignVCenter);
    row->addWidget(*keycaps, 0, Qt::AlignVCenter);
    row->addWidget(after, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return hint;
}

QWidget* PracticeStep::panel(Panel panel) const
{
    return m_panels[int(panel)];
}

// MARK: - Following the manager

void PracticeStep::followManager()
{
    if (!m_manager)
        return;
    const OnboardingRecordingManager::State state = m_manager->state();
    const Kind kind = state.kind();
    if (kind == Kind::error)
        m_errorMessage->setText(state.text());
    showPanel(kind);
    m_notepad->setShowCursor(kind == Kind::idle || kind == Kind::recording);

    // Each new result is typed from an empty notepad; leaving the result keeps the text.
    std::optional<QString> completed;
    if (kind == Kind::completed)
        completed = state.text();
    if (completed != m_completedText) {
        m_completedText = completed;
        if (completed)
            startTypewriter(*completed);
    }
}

void PracticeStep::showPanel(Panel panel)
{
    if (panel == m_shownPanel)
        return;
    const Panel previous = m_shownPanel;
    m_panels[int(previous)]->hide();
    m_shownPanel = panel;
    m_panels[int(panel)]->show();
    if (previous == Kind::micDenied)
        stopMicPolling();
    if (panel == Kind::micDenied && m_onScreen)
        startMicPolling();
}

// MARK: - Toggle

void PracticeStep::toggle(OnboardingRecordingManager& manager)
{
    const QPointer<OnboardingRecordingManager> target(&manager);
    // The shortcut and the buttons call from inside event handling; the state is read when the
    // work runs, so quick presses each see the state the one before left.
    QMetaObject::invokeMethod(
        &manager,
        [target] {
            if (!target)
                return;
            const auto start = [&target] {
                runDetached(target->startRecording(), {}, QStringLiteral("PracticeStep.start"), &lcPracticeStep);
            };
            switch (target->state().kind()) {
            case Kind::idle: start(); break;
            case Kind::recording:
                runDetached(target->stopRecording(), {}, QStringLiteral("PracticeStep.stop"), &lcPracticeStep);
                break;
            case Kind::processing: break;
            case Kind::completed:
                target->cancel();
                start();
                break;
            case Kind::error:
            case Kind::micDenied: start(); break;
            }
        },
        Qt::QueuedConnection);
}

void PracticeStep::toggleRecording()
{
    if (m_manager)
        toggle(*m_manager);
}

// MARK: - Typewriter

bool PracticeStep::isTyping() const
{
    return m_typewriter != nullptr && m_typewriter->isActive();
}

void PracticeStep::startTypewriter(const QString& text)
{
    stopTypewriter();
    setDisplayedText(QString());
    m_typingCharacters.clear();
    m_typed = 0;
    // User-perceived characters: a flag or an accented letter appears whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        m_typingCharacters.append(text.mid(start, end - start));
        start = end;
    }
    if (m_typingCharacters.isEmpty())
        return;
    typeNextChunk();
    if (m_typed < m_typingCharacters.size()) {
        if (m_typewriter == nullptr) {
            m_typewriter = Clock::shared().createTimer(this);
            m_typewriter->setObjectName(QStringLiteral("typewriter"));
            connect(m_typewriter, &Timer::timeout, this, &PracticeStep::typeNextChunk);
        }
        m_typewriter->setSingleShot(false);
        m_typewriter->start(typingInterval);
    }
}

void PracticeStep::typeNextChunk()
{
    const qsizetype end = std::min(m_typed + typingChunk, m_typingCharacters.size());
    QString text = m_displayedText;
    for (; m_typed < end; ++m_typed)
        text += m_typingCharacters.at(m_typed);
    setDisplayedText(text);
    if (m_typed >= m_typingCharacters.size())
        stopTypewriter();
}

void PracticeStep::stopTypewriter()
{
    if (m_typewriter != nullptr)
        m_typewriter->stop();
}

void PracticeStep::setDisplayedText(const QString& text)
{
    if (text == m_displayedText)
        return;
    m_displayedText = text;
    m_notepad->setText(m_displayedText);
    Q_EMIT displayedTextChanged(m_displayedText);
}

// MARK: - Microphone

void PracticeStep::refreshBadge()
{
    QString subtitle;
    if (m_micGranted)
        subtitle = localized("已授權");
    else if (m_hasMicrophoneSettingsPage)
        subtitle = localized("錄音需要麥克風權限");
    else
        subtitle = localized("找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。");
    std::function<void()> onRequest;
    if (m_hasMicrophoneSettingsPage)
        onRequest = [self = QPointer<PracticeStep>(this)] {
            if (self)
                self->requestMicrophone();
        };
    m_badge->setValues(localized("麥克風權限"), subtitle, m_micGranted, std::move(onRequest));
}

void PracticeStep::setMicGranted(bool granted)
{
    if (granted == m_micGranted)
        return;
    m_micGranted = granted;
    refreshBadge();
    springBadge();
}

void PracticeStep::springBadge()
{
    if (!m_badge->isVisible())
        return;
    // The new look comes in on the onboarding pages' spring (an out-back curve of the same length),
    // as an opacity that is dropped again once it has settled.
    auto* effect = new QGraphicsOpacityEffect(m_badge);
    effect->setOpacity(0.0);
    m_badge->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(effect);
    animation->setDuration(OnboardingGrantedView::springMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutBack);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    const QPointer<OnboardingPermissionBadge> badge(m_badge);
    connect(animation, &QVariantAnimation::finished, m_badge, [badge] {
        if (badge)
            badge->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PracticeStep::requestMicrophone()
{
    if (PermissionProbe::shared().microphoneAuthorizationStatus() != AuthorizationStatus::notDetermined) {
        openMicrophoneSettings();
        return;
    }
    const QPointer<PracticeStep> self(this);
    runDetached(
        [](QPointer<PracticeStep> page) -> QCoro::Task<void> {
            const bool granted = co_await PermissionManager::shared().requestMicrophoneAccess();
            if (page)
                page->setMicGranted(granted);
        }(self),
        {}, QStringLiteral("PracticeStep.requestMicrophone"), &lcPracticeStep);
}

void PracticeStep::openMicrophoneSettings()
{
    // The page of the system, if it has one, is the platform's to open: nothing here builds an
    // address or runs a command.
    PermissionProbe::shared().openMicrophoneSettings();
}

bool PracticeStep::isPollingMicrophone() const
{
    return m_micPollTimer != nullptr && m_micPollTimer->isActive();
}

void PracticeStep::startMicPolling()
{
    // One poll at a time: a new start replaces the running one.
    if (m_micPollTimer == nullptr) {
        m_micPollTimer = Clock::shared().createTimer(this);
        m_micPollTimer->setObjectName(QStringLiteral("microphonePoll"));
        connect(m_micPollTimer, &Timer::timeout, this, &PracticeStep::pollMicrophone);
    }
    m_micPollTimer->setSingleShot(false);
    m_micPollTimer->start(microphonePollInterval);
}

void PracticeStep::stopMicPolling()
{
    if (m_micPollTimer != nullptr)
        m_micPollTimer->stop();
}

void PracticeStep::pollMicrophone()
{
    if (!microphoneAuthorized())
        return;
    setMicGranted(true);
    stopMicPolling();
    if (m_manager && m_manager->state().is(Kind::micDenied))
        m_manager->cancel();
}

// MARK: - Appearing and leaving

void PracticeStep::installShortcutOverride()
{
    if (m_manager)
        hotkeyToggleOverride() = PracticeShortcutToggle{m_manager, this};
}

void PracticeStep::removeShortcutOverride()
{
    std::function<void()>& current = hotkeyToggleOverride();
    if (const auto* toggle = current.target<PracticeShortcutToggle>(); toggle != nullptr && toggle->page == this)
        current = nullptr;
}

void PracticeStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from the taskbar is not the page coming back.
    if (event->spontaneous() || m_onScreen)
        return;
    m_onScreen = true;
    installShortcutOverride();
    if (!m_micGranted || m_shownPanel == Kind::micDenied)
        startMicPolling();
}

void PracticeStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_onScreen)
        return;
    m_onScreen = false;
    removeShortcutOverride();
    stopTypewriter();
    stopMicPolling();
}

void PracticeStep::applyLook()
{
    const QPalette& current = palette();
    const qreal ratio = devicePixelRatioF();
    const QColor strong = strongText(current);
    const QColor muted = OnboardingColors::twoWay(current, 0.5, 0.4);
    const QColor faint = OnboardingColors::twoWay(current, 0.3, 0.55);

    m_idleIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("mic.circle"), bigSymbolSide,
                                                 OnboardingColors::twoWay(current, 0.4, 0.45), ratio));
    m_micDeniedIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("mic.slash"), bigSymbolSide,
                                                      OnboardingColors::systemOrange(current), ratio));
    m_completedIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("checkmark.circle.fill"), 16,
                                                      OnboardingColors::systemGreen(current), ratio));
    m_errorIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 14,
                                                  OnboardingColors::systemOrange(current), ratio));
    for (QLabel* label : std::as_const(m_defaultTexts))
        OnboardingColors::setTextColor(label, Theme::primary(current));
    for (QLabel* label : std::as_const(m_mutedTexts))
        OnboardingColors::setTextColor(label, muted);
    for (QLabel* label : std::as_const(m_faintTexts))
        OnboardingColors::setTextColor(label, faint);
    // The spinner draws in its palette's text colour.
    QPalette spinnerPalette = m_spinner->palette();
    spinnerPalette.setColor(QPalette::WindowText, strong);
    spinnerPalette.setColor(QPalette::Text, strong);
    m_spinner->setPalette(spinnerPalette);

    for (const Pill& pill : std::as_const(m_pills)) {
        OnboardingButton::Look look;
        look.background = pillFill(current);
        look.foreground = strong;
        look.pixelSize = 13;
        look.weight = QFont::Medium;
        look.horizontalPadding = 24;
        look.verticalPadding = 10;
        look.cornerRadius = -1;
        if (!pill.symbol.isEmpty()) {
            look.imageSide = pill.symbolSize;
            look.imageSpacing = 6;
        }
        pill.button->setLook(look);
        if (!pill.symbol.isEmpty())
            pill.button->setImage(SymbolProvider::pixmap(pill.symbol, pill.symbolSize, strong, ratio));
    }
}

void PracticeStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
