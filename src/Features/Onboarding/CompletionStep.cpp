#include "Features/Onboarding/CompletionStep.h"

#include "Dictation/PermissionManager.h"
#include "Features/Onboarding/FullWidthOnboardingLayout.h"
#include "Features/Onboarding/MicrophoneStreamControl.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Features/Onboarding/OnboardingText.h"
#include "Features/Onboarding/PermissionPoll.h"
#include "Features/Onboarding/QuickRefRow.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int checkSide = 36;
constexpr int badgeMaximumWidth = 300;
constexpr int listeningRowMaximumWidth = 300;
// Wide enough for the longest key pair ("Left Ctrl" "Space") beside its English description.
constexpr int keyReferenceMaximumWidth = 300;

// `child` as wide as the column allows up to `maximumWidth`, centred in it.
QWidget* centred(QWidget* child, int maximumWidth, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    child->setParent(holder);
    child->setMaximumWidth(maximumWidth);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    // The child takes the room first (up to its maximum); what is left is shared by both sides.
    row->addStretch(1);
    row->addWidget(child, 1000);
    row->addStretch(1);
    return holder;
}

// The microphone symbol on an orange capsule, as the tray shows it while the stream is kept open.
class ListeningIcon final : public QLabel {
public:
    explicit ListeningIcon(QWidget* parent)
        : QLabel(parent)
    {
        setFixedSize(22, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, OnboardingColors::systemOrange(palette()));
        const QRectF symbol(QPointF((width() - 10) / 2.0, (height() - 10) / 2.0), QSizeF(10, 10));
        SymbolProvider::paint(painter, symbol, QStringLiteral("mic.fill"), Qt::white);
    }
};

// The card behind the always-listening row.
class ListeningRowFrame final : public QWidget {
public:
    explicit ListeningRowFrame(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::isDark(palette());
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
        painter.fillPath(card, dark ? Theme::withOpacity(Qt::white, 0.07) : Theme::withOpacity(Qt::black, 0.04));
        painter.setPen(QPen(dark ? Theme::withOpacity(Qt::white, 0.10) : Theme::withOpacity(Qt::black, 0.08), 0.5));
        painter.drawPath(card);
    }
};

// The sentence under the title, in the interface language: two lines, looked up one by one. A key
// cannot hold the line break: the catalogues keep keys in an XML attribute, and the catalogue tools
// write the break as it is and read it back as a space, so such a key never finds its translation.
QString descriptionSentence()
{
    return localized("在任何 App 按下 %1 開始錄音") + u'\n' + localized("再按一次結束，AI 自動潤飾並插入文字");
}

} // namespace

CompletionStep::CompletionStep(QWidget* parent)
    : CompletionStep(MicrophoneStreamControl::shared(), PermissionProbe::shared(), parent)
{
}

CompletionStep::CompletionStep(MicrophoneStreamControl& stream, PermissionProbe& probe, QWidget* parent)
    : QWidget(parent)
    , m_stream(stream)
    , m_probe(probe)
    , m_shortcut(KeyShortcut::load())
    , m_screenRecordingGranted(probe.screenCaptureAllowed())
    , m_assistiveTechnologyGranted(probe.isAssistiveTechnologyEnabled())
    , m_alwaysListening(SettingsKeys::alwaysListening.value())
    , m_poll(new PermissionPoll(
          pollInterval, [this] { return m_probe.screenCaptureAllowed(); },
          [this] { screenCaptureGranted(); }, this))
{
    m_descriptionText = descriptionSentence().arg(shortcutText());

    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);

    m_check = new QLabel(content);
    m_check->setFixedSize(checkSide, checkSide);
    stack->addWidget(m_check, 0, Qt::AlignHCenter);
    stack->addSpacing(20);

    m_title = onboardingTextLabel(localized("一切就緒！"), 20, QFont::DemiBold, content);
    m_title->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_title);
    stack->addSpacing(8);

    // One label per line, 4 px apart.
    auto* description = new QWidget(content);
    auto* lines = new QVBoxLayout(description);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    for (const QString& line : m_descriptionText.split(u'\n')) {
        QLabel* label = onboardingTextLabel(line, 13, QFont::Normal, description);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        lines->addWidget(label);
        m_descriptionLines.append(label);
    }
    stack->addWidget(description);
    stack->addSpacing(20);

    m_badge = new OnboardingPermissionBadge(localized("螢幕錄製權限"), QString(), m_screenRecordingGranted);
    stack->addWidget(centred(m_badge, badgeMaximumWidth, content));
    stack->addSpacing(8);
    m_assistiveTechnologyBadge =
        new OnboardingPermissionBadge(localized("輔助技術權限"), QString(), m_assistiveTechnologyGranted);
    stack->addWidget(centred(m_assistiveTechnologyBadge, badgeMaximumWidth, content));
    stack->addSpacing(12);

    m_listeningRow = new ListeningRowFrame(nullptr);
    auto* listening = new QHBoxLayout(m_listeningRow);
    listening->setContentsMargins(12, 10, 12, 10);
    listening->setSpacing(10);
    m_listeningIcon = new ListeningIcon(m_listeningRow);
    listening->addWidget(m_listeningIcon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_listeningTitle = onboardingTextLabel(localized("麥克風待命"), 12, QFont::Medium, m_listeningRow);
    m_listeningSubtitle = onboardingTextLabel(
        localized("可選 — 保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示此圖示（不會錄音或上傳）"), 11,
        QFont::Normal, m_listeningRow);
    m_listeningSubtitle->setWordWrap(true);
    texts->addWidget(m_listeningTitle);
    texts->addWidget(m_listeningSubtitle);
    listening->addLayout(texts, 1);
    m_switch = new ToggleSwitch(QString(), m_listeningRow);
    m_switch->setSwitchSize(ToggleSwitch::Size::small);
    m_switch->setCheckable(true);
    m_switch->setChecked(m_alwaysListening);
    listening->addWidget(m_switch, 0, Qt::AlignVCenter);
    stack->addWidget(centred(m_listeningRow, listeningRowMaximumWidth, content));
    stack->addSpacing(20);

    auto* reference = new QWidget;
    auto* referenceRows = new QVBoxLayout(reference);
    referenceRows->setContentsMargins(0, 0, 0, 0);
    referenceRows->setSpacing(10);
    m_rows.append(new QuickRefRow(m_shortcut.displayParts(), localized("開始 / 停止錄音"), reference));
    m_rows.append(new QuickRefRow(QStringLiteral("Esc"), localized("取消錄音"), reference));
    for (QuickRefRow* row : std::as_const(m_rows))
        referenceRows->addWidget(row);
    stack->addWidget(centred(reference, keyReferenceMaximumWidth, content));
    stack->addStretch(1);

    m_layout = new FullWidthOnboardingLayout(content);
    // Never shorter than its content: with both optional permissions missing, long translations and
    // the flow's bars around the page, the page scrolls instead of cutting its top and bottom off.
    m_layout->installEventFilter(this);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_layout);
    scroll->viewport()->setAutoFillBackground(false);
    m_layout->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    // The switch writes the setting; whatever changes the setting (the switch, or the settings
    // screen meanwhile) opens or closes the stream, never the value the page started with.
    connect(m_switch, &ToggleSwitch::clicked, this,
            [](bool on) { SettingsKeys::alwaysListening.set(UserDefaults::standard(), on); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::alwaysListening.key())
            alwaysListeningStored();
    });

    updateBadge();
    updateAssistiveTechnologyBadge();
    applyLook();
}

CompletionStep::~CompletionStep() = default;

QString CompletionStep::shortcutText() const
{
    // PC key names are words ("Right Ctrl"): run together they would read as one.
    return m_shortcut.displayParts().join(u'+');
}

bool CompletionStep::isPolling() const
{
    return m_poll->isActive();
}

bool CompletionStep::eventFilter(QObject* watched, QEvent* event)
{
    // The content's height follows its texts and badges: the scrolled page is never shorter.
    if (watched == m_layout && event->type() == QEvent::LayoutRequest)
        m_layout->setMinimumHeight(m_layout->sizeHint().height());
    return QWidget::eventFilter(watched, event);
}

void CompletionStep::showEvent(QShowEvent* event)
{
    m_layout->setMinimumHeight(m_layout->sizeHint().height());
    QWidget::showEvent(event);
    if (!m_screenRecordingGranted)
        m_poll->start();
}

void CompletionStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_poll->stop();
}

void CompletionStep::screenCaptureGranted()
{
    if (m_screenRecordingGranted)
        return;
    m_screenRecordingGranted = true;
    updateBadge();
}

void CompletionStep::updateBadge()
{
    const bool hasPage = m_probe.hasSettingsPage(Permission::screenRecording);
    QString subtitle;
    if (m_screenRecordingGranted)
        subtitle = localized("已授權");
    else if (hasPage)
        subtitle = localized("可選 — 提升專有名詞辨識準確度");
    else
        subtitle = PermissionManager::screenRecordingWithoutSettingsPageText();
    std::function<void()> request;
    if (hasPage)
        request = [] { PermissionManager::shared().requestScreenRecordingAccess(); };
    m_badge->setValues(localized("螢幕錄製權限"), subtitle, m_screenRecordingGranted, std::move(request));
}

void CompletionStep::updateAssistiveTechnologyBadge()
{
    const QString subtitle = m_assistiveTechnologyGranted ? localized("已授權")
                                                          : localized("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器");
    std::function<void()> request;
    if (!m_assistiveTechnologyGranted)
        request = [this] { enableAssistiveTechnology(); };
    m_assistiveTechnologyBadge->setValues(localized("輔助技術權限"), subtitle, m_assistiveTechnologyGranted,
                                          std::move(request));
}

void CompletionStep::enableAssistiveTechnology()
{
    // Only from the badge's button: the user's own click.
    m_probe.enableAssistiveTechnology();
    m_assistiveTechnologyGranted = m_probe.isAssistiveTechnologyEnabled();
    updateAssistiveTechnologyBadge();
}

void CompletionStep::alwaysListeningStored()
{
    const bool on = SettingsKeys::alwaysListening.value();
    if (on == m_alwaysListening)
        return;
    m_alwaysListening = on;
    m_switch->setChecked(on);
    if (on)
        m_stream.ensureRunning();
    else
        m_stream.stop();
}

void CompletionStep::applyLook()
{
    const QPalette& palette = this->palette();
    const bool dark = Theme::isDark(palette);
    m_check->setPixmap(SymbolProvider::pixmap(QStringLiteral("checkmark"), checkSide,
                                              OnboardingColors::systemGreen(palette), devicePixelRatioF()));
    for (QLabel* line : std::as_const(m_descriptionLines))
        OnboardingColors::setTextColor(line, OnboardingColors::twoWay(palette, 0.5, 0.4));
    OnboardingColors::setTextColor(m_listeningTitle, dark ? QColor(Qt::white) : OnboardingColors::grey(0.1));
    OnboardingColors::setTextColor(m_listeningSubtitle, OnboardingColors::twoWay(palette, 0.3, 0.55));
}

void CompletionStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
