#include "Hotkeys/HotkeyRecorderView.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/KeycapRowView.h"
#include "Localization/Localized.h"
#include "Platform/DesktopQueue.h"
#include "Platform/KeyboardEventTap.h"
#include "Platform/Workspace.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

VANTU_LOGGING_CATEGORY(lcHotkeyRecorder, "HotkeyRecorder")

namespace vantu {

namespace {

constexpr quint64 modifierMask = GlobalHotkeyMonitor::modifierMask;
constexpr quint64 fnFlag = GlobalHotkeyMonitor::fnFlag;
constexpr quint16 fnKeyCode = GlobalHotkeyMonitor::fnKeyCode;
constexpr quint16 escapeKeyCode = GlobalHotkeyMonitor::escapeKeyCode;

constexpr int fieldHorizontalPadding = 10;
constexpr int fieldHeight = 36;
constexpr qreal fieldCornerRadius = 8;
constexpr double fieldBorderOpacityRecording = 0.25;
constexpr double fieldBorderOpacityIdle = 0.12;
constexpr int rowSpacing = 10;
constexpr int sideButtonWidth = 16;
constexpr int cancelSymbolSize = 10;
constexpr int resetSymbolSize = 11;
constexpr int placeholderPixelSize = 12;
constexpr int titlePixelSize = 13;
constexpr int captionPixelSize = 10;
constexpr int warningSymbolSize = 12;
constexpr int recordingAnimationMilliseconds = 150;

// The warning colour of the light and the dark appearance.
QColor orange(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QFont fontOfPixelSize(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

HotkeyRecorderView::HotkeyRecorderView(QWidget* parent) : HotkeyRecorderView(true, false, parent) {}

HotkeyRecorderView::HotkeyRecorderView(bool showConflictWarning, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_showConflictWarning(showConflictWarning)
    , m_compact(compact)
    , m_currentShortcut(KeyShortcut::load())
    , m_settleTimer(Clock::shared().createTimer(this))
    , m_clickMonitorTimer(Clock::shared().createTimer(this))
    , m_borderAnimation(new QVariantAnimation(this))
    , m_borderOpacity(fieldBorderOpacityIdle)
{
    m_borderAnimation->setDuration(recordingAnimationMilliseconds);
    m_borderAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_borderAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_borderOpacity = value.toDouble();
        update();
    });
    m_settleTimer->setSingleShot(true);
    connect(m_settleTimer, &Timer::timeout, this, &HotkeyRecorderView::commitPendingShortcut);
    m_clickMonitorTimer->setSingleShot(true);
    connect(m_clickMonitorTimer, &Timer::timeout, this, &HotkeyRecorderView::installClickMonitor);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &HotkeyRecorderView::applicationStateChanged);
    buildLayout();
    refresh();
}

HotkeyRecorderView::~HotkeyRecorderView()
{
    if (m_isRecording)
        stopRecording(true);
}

void HotkeyRecorderView::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);

    auto* recorderRow = new QHBoxLayout();
    recorderRow->setSpacing(rowSpacing);
    m_sideButton = new QToolButton(this);
    m_sideButton->setAutoRaise(true);
    m_sideButton->setFixedWidth(sideButtonWidth);
    m_sideButton->setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(m_sideButton);
    connect(m_sideButton, &QToolButton::clicked, this, [this] {
        if (m_isRecording)
            stopRecording(true);
        else
            resetToDefault();
    });
    recorderRow->addWidget(m_sideButton, 0, Qt::AlignVCenter);

    m_field = new QWidget(this);
    m_field->setFixedHeight(fieldHeight);
    m_field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(m_field);
    auto* fieldLayout = new QHBoxLayout(m_field);
    fieldLayout->setContentsMargins(fieldHorizontalPadding, 0, fieldHorizontalPadding, 0);
    fieldLayout->setSpacing(0);
    m_keycaps = new KeycapRowView({}, m_field);
    fieldLayout->addWidget(m_keycaps, 0, Qt::AlignVCenter);
    m_placeholder = plainLabel(localized("錄製中⋯"), m_field);
    m_placeholder->setFont(fontOfPixelSize(m_placeholder->font(), placeholderPixelSize, QFont::Medium));
    fieldLayout->addWidget(m_placeholder, 0, Qt::AlignVCenter);
    recorderRow->addWidget(m_field, 0, Qt::AlignVCenter);

    if (m_compact) {
        // At the leading edge, the button and the field together.
        recorderRow->addStretch(1);
        root->addLayout(recorderRow);
    } else {
        auto* fullRow = new QHBoxLayout();
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        m_title = plainLabel(localized("錄製快捷鍵"), this);
        m_title->setFont(fontOfPixelSize(m_title->font(), titlePixelSize));
        m_subtitle = plainLabel(localized("按下開始和停止錄音"), this);
        m_subtitle->setFont(fontOfPixelSize(m_subtitle->font(), captionPixelSize));
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        fullRow->addLayout(texts);
        fullRow->addStretch(1);
        fullRow->addLayout(recorderRow);
        root->addLayout(fullRow);
    }

    m_warning = new QWidget(this);
    auto* warningLayout = new QHBoxLayout(m_warning);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    warningLayout->setSpacing(4);
    m_warningIcon = new QLabel(m_warning);
    m_warningIcon->setFixedSize(warningSymbolSize, warningSymbolSize);
    warningLayout->addWidget(m_warningIcon, 0, Qt::AlignTop);
    m_warningLabel = plainLabel(QString(), m_warning);
    m_warningLabel->setWordWrap(true);
    m_warningLabel->setFont(fontOfPixelSize(m_warningLabel->font(), captionPixelSize));
    warningLayout->addWidget(m_warningLabel, 1);
    root->addWidget(m_warning);
}

QString HotkeyRecorderView::warningText() const
{
    return m_warning->isVisibleTo(this) ? m_warningLabel->text() : QString();
}

QRect HotkeyRecorderView::fieldRect() const
{
    return QRect(m_field->mapTo(this, QPoint(0, 0)), m_field->size());
}

void HotkeyRecorderView::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive || !m_isRecording)
        return;
    GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current();
    if (!monitor || !monitor->isStarted()) {
        stopRecording(true);
        return;
    }
    // While the monitor holds the whole keyboard for the recording, the desktop may take the input
    // focus from this application's window for as long as it is held (X11 does), which reads as
    // the application going inactive: only another application in front ends the recording.
    const quint64 recording = m_recordingNumber;
    QFuture<std::optional<RunningApplication>> asked =
        DesktopQueue::shared().run([] { return Workspace::shared().frontmostApplication(); });
    asked.then(this, [this, recording](const std::optional<RunningApplication>& front) {
        if (m_isRecording && recording == m_recordingNumber && front
            && front->processID != QCoreApplication::applicationPid())
            stopRecording(true);
    });
}

void HotkeyRecorderView::toggleRecording()
{
    if (m_isRecording)
        stopRecording(true);
    else
        startRecording();
}

void HotkeyRecorderView::startRecording()
{
    ++m_recordingNumber;
    m_isRecording = true;
    m_pendingDisplay.clear();
    m_pendingKeyCode.reset();
    m_pendingModifiers = 0;
    m_pendingModifierKeyCodes.clear();

    GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current();
    // The modifiers already held count as captured.
    if (monitor) {
        const quint64 held = monitor->heldFlags().value_or(0) & modifierMask;
        if (held != 0) {
            m_pendingModifiers = held;
            for (const quint16 code : modifierKeyCodes(held)) {
                if (!m_pendingModifierKeyCodes.contains(code))
                    m_pendingModifierKeyCodes.append(code);
            }
            updatePendingDisplay();
        }
        monitor->setOnRawKeyEvent([view = QPointer<HotkeyRecorderView>(this)](quint16 keyCode, quint64 flags, quint32 type) {
            if (view)
                view->handleRawKeyEvent(keyCode, flags, type);
        });
    }
    // Not at once: the click that started the recording must not end it.
    m_clickMonitorTimer->start(clickMonitorDelay);
    refresh();
    animateBorder();
    Q_EMIT recordingChanged(true);
}

void HotkeyRecorderView::stopRecording(bool suppressKeyUp)
{
    m_settleTimer->stop();
    m_clickMonitorTimer->stop();
    if (GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current()) {
        monitor->setOnRawKeyEvent({});
        if (suppressKeyUp)
            monitor->setSuppressUntilKeyUp(true);
    }
    const bool wasRecording = m_isRecording;
    m_pendingDisplay.clear();
    m_pendingKeyCode.reset();
    m_pendingModifiers = 0;
    m_pendingModifierKeyCodes.clear();
    m_fnWasDown = false;
    m_otherKeyWhileFn = false;
    m_isRecording = false;
    removeClickMonitor();
    refresh();
    if (wasRecording) {
        animateBorder();
        Q_EMIT recordingChanged(false);
    }
}

void HotkeyRecorderView::resetToDefault()
{
    const KeyShortcut shortcut = KeyShortcut::defaultShortcut();
    shortcut.save();
    setCurrentShortcut(shortcut);
}

void HotkeyRecorderView::handleRawKeyEvent(quint16 keyCode, quint64 flags, quint32 type)
{
    if (!m_isRecording)
        return;
    const quint64 mods = flags & modifierMask;

    if (type == KeyboardEventTap::flagsChanged) {
        if (keyCode == fnKeyCode) {
            if (flags & fnFlag) {
                if (!m_fnWasDown) {
                    m_fnWasDown = true;
                    m_otherKeyWhileFn = false;
                }
            } else if (m_fnWasDown) {
                m_fnWasDown = false;
                if (!m_otherKeyWhileFn && !m_pendingKeyCode && m_pendingModifierKeyCodes.isEmpty()) {
                    const KeyShortcut fnAlone{fnKeyCode, 0, {}};
                    fnAlone.save();
                    setCurrentShortcut(fnAlone);
                    stopRecording(false);
                    qCInfo(lcHotkeyRecorder) << "Shortcut recorded: Fn (Globe)";
                    return;
                }
            }
        }
        const quint64 newly = mods & ~m_pendingModifiers;
        if (newly == 0) {
            const quint64 released = m_pendingModifiers & ~mods;
            if (released != 0 && (m_pendingKeyCode || !m_pendingModifierKeyCodes.isEmpty()))
                scheduleSettle();
            return;
        }
        m_settleTimer->stop();
        if (KeyShortcut::isModifierKey(keyCode)) {
            if (!m_pendingModifierKeyCodes.contains(keyCode))
                m_pendingModifierKeyCodes.append(keyCode);
        } else {
            for (const quint16 code : modifierKeyCodes(newly)) {
                if (!m_pendingModifierKeyCodes.contains(code))
                    m_pendingModifierKeyCodes.append(code);
            }
        }
        // Captured modifiers stay captured when released: the combination is what was held together.
        m_pendingModifiers |= mods;
        updatePendingDisplay();
        return;
    }

    if (m_fnWasDown) {
        // Keys beyond the main keyboard are the Fn layer's own: Fn stays pending.
        if (keyCode > highestRegularKeyCode)
            return;
        m_otherKeyWhileFn = true;
        m_fnWasDown = false;
    }
    if (type == KeyboardEventTap::keyUp) {
        if (m_pendingKeyCode)
            scheduleSettle();
        return;
    }
    if (type != KeyboardEventTap::keyDown)
        return;
    m_settleTimer->stop();
    if (keyCode == escapeKeyCode && mods == 0 && !m_pendingKeyCode) {
        stopRecording(true);
        return;
    }
    if (keyCode > highestRegularKeyCode || KeyShortcut::isModifierKey(keyCode))
        return;
    m_pendingKeyCode = keyCode;
    m_pendingModifiers = mods;
    updatePendingDisplay();
}

QList<quint16> HotkeyRecorderView::modifierKeyCodes(quint64 flags)
{
    QList<quint16> codes;
    if (flags & KeyShortcut::controlFlag)
        codes.append(59);
    if (flags & KeyShortcut::optionFlag)
        codes.append(58);
    if (flags & KeyShortcut::shiftFlag)
        codes.append(56);
    if (flags & KeyShortcut::commandFlag)
        codes.append(55);
    return codes;
}

void HotkeyRecorderView::scheduleSettle()
{
    m_settleTimer->start(settleDelay);
}

void HotkeyRecorderView::commitPendingShortcut()
{
    if (!m_isRecording || (!m_pendingKeyCode && m_pendingModifierKeyCodes.isEmpty()))
        return;
    KeyShortcut shortcut;
    if (m_pendingKeyCode) {
        shortcut.keyCode = *m_pendingKeyCode;
        shortcut.modifiers = m_pendingModifiers;
        // Only the modifier keys held with the key belong to it: one pressed and let go before
        // would show in the caps while the shortcut fires on the bare key.
        for (const quint16 code : std::as_const(m_pendingModifierKeyCodes)) {
            if (KeyShortcut::modifierFlag(code) & m_pendingModifiers)
                shortcut.modifierKeyCodes.append(code);
        }
    } else {
        shortcut.keyCode = m_pendingModifierKeyCodes.first();
        shortcut.modifierKeyCodes = m_pendingModifierKeyCodes.mid(1);
        for (const quint16 code : std::as_const(shortcut.modifierKeyCodes))
            shortcut.modifiers |= KeyShortcut::modifierFlag(code);
    }
    shortcut.save();
    setCurrentShortcut(shortcut);
    stopRecording(false);
    qCInfo(lcHotkeyRecorder).noquote()
        << QStringLiteral("Shortcut recorded: %1").arg(redacted(shortcut.displayParts().join(QString())));
}

void HotkeyRecorderView::installClickMonitor()
{
    if (!m_isRecording || m_clickMonitorInstalled)
        return;
    qApp->installEventFilter(this);
    m_clickMonitorInstalled = true;
}

void HotkeyRecorderView::removeClickMonitor()
{
    if (!m_clickMonitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_clickMonitorInstalled = false;
}

bool HotkeyRecorderView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_isRecording) {
        const auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses reach the window before its widgets: judge by the widget. The field and the
        // side button end the recording themselves.
        if (widget && (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            && widget != this && !isAncestorOf(widget))
            stopRecording(true);
    }
    return false; // the click goes on to its target
}

void HotkeyRecorderView::updatePendingDisplay()
{
    QStringList parts;
    const QHash<quint16, QString> names = KeyShortcut::sideSpecificModifierNames();
    for (const quint16 code : std::as_const(m_pendingModifierKeyCodes)) {
        if (const auto name = names.constFind(code); name != names.cend())
            parts.append(*name);
    }
    if (m_pendingKeyCode)
        parts.append(KeyShortcut::keyName(*m_pendingKeyCode));
    m_pendingDisplay = parts;
    refresh();
}

void HotkeyRecorderView::setCurrentShortcut(const KeyShortcut& shortcut)
{
    m_currentShortcut = shortcut;
    refresh();
    Q_EMIT currentShortcutChanged();
}

void HotkeyRecorderView::refresh()
{
    const QColor secondary = Theme::secondary(palette());
    if (m_isRecording) {
        m_sideButton->setIcon(SymbolProvider::icon(QStringLiteral("xmark"), cancelSymbolSize, secondary));
        m_sideButton->setIconSize(QSize(cancelSymbolSize, cancelSymbolSize));
    } else {
        m_sideButton->setIcon(SymbolProvider::icon(QStringLiteral("arrow.counterclockwise"), resetSymbolSize, secondary));
        m_sideButton->setIconSize(QSize(resetSymbolSize, resetSymbolSize));
    }

    const bool showPlaceholder = m_isRecording && m_pendingDisplay.isEmpty();
    m_keycaps->setParts(m_isRecording ? m_pendingDisplay : m_currentShortcut.displayParts());
    m_keycaps->setVisible(!showPlaceholder);
    m_placeholder->setVisible(showPlaceholder);
    setTextColor(m_placeholder, secondary);
    if (m_subtitle)
        setTextColor(m_subtitle, secondary);

    std::optional<KeyShortcut::Conflict> conflict;
    if (m_showConflictWarning && !m_isRecording)
        conflict = m_currentShortcut.conflictWarning();
    if (conflict) {
        m_warningLabel->setText(conflict->kind == KeyShortcut::ConflictKind::mediaKey
                                    ? localized("此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。")
                                    : localized("此快捷鍵與系統預設 %1 衝突").arg(conflict->text));
        setTextColor(m_warningLabel, orange(palette()));
        m_warningIcon->setPixmap(SymbolProvider::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                                        warningSymbolSize, orange(palette()), devicePixelRatioF()));
    }
    m_warning->setVisible(conflict.has_value());
    update();
}

void HotkeyRecorderView::animateBorder()
{
    const double target = m_isRecording ? fieldBorderOpacityRecording : fieldBorderOpacityIdle;
    m_borderAnimation->stop();
    if (!isVisible()) {
        m_borderOpacity = target;
        return;
    }
    m_borderAnimation->setStartValue(m_borderOpacity);
    m_borderAnimation->setEndValue(target);
    m_borderAnimation->start();
}

void HotkeyRecorderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::withOpacity(Theme::primary(palette()), m_borderOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(fieldRect()).adjusted(0.5, 0.5, -0.5, -0.5), fieldCornerRadius, fieldCornerRadius);
}

void HotkeyRecorderView::mousePressEvent(QMouseEvent* event)
{
    m_fieldPressed = event->button() == Qt::LeftButton && fieldRect().contains(event->position().toPoint());
    event->setAccepted(m_fieldPressed);
}

void HotkeyRecorderView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_fieldPressed && event->button() == Qt::LeftButton
        && fieldRect().contains(event->position().toPoint());
    m_fieldPressed = false;
    if (click)
        toggleRecording();
    event->setAccepted(click);
}

void HotkeyRecorderView::hideEvent(QHideEvent* event)
{
    if (m_isRecording)
        stopRecording(true);
    QWidget::hideEvent(event);
}

void HotkeyRecorderView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace vantu
