#include "Features/Settings/SettingsView.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Dictation/PermissionManager.h"
#include "Features/Settings/AppearanceCard.h"
#include "Features/Settings/LanguagePickerView.h"
#include "Features/Settings/MicrophonePickerSheet.h"
#include "Features/Settings/PermissionRow.h"
#include "Features/Settings/SettingsStyle.h"
#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Platform/LoginItem.h"
#include "Platform/PermissionProbe.h"
#include "Widgets/AppearanceMode.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SegmentedPicker.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

VANTU_LOGGING_CATEGORY(lcSettingsView, "SettingsView")

namespace vantu {

namespace {

constexpr int groupRadius = 10;
constexpr int headerSymbolSize = 14;

struct RetentionChoice {
    qint64 days;
    const char* text;
};
// The history retention offered, in this order.
constexpr RetentionChoice retentionChoices[] = {
    {30, QT_TRID_NOOP("30 天")},
    {60, QT_TRID_NOOP("60 天")},
    {90, QT_TRID_NOOP("90 天")},
};

// The rounded group behind a section's rows, with hairlines between them.
class FormGroup : public QWidget {
public:
    explicit FormGroup(QWidget* parent) : QWidget(parent)
    {
        m_rows = new QVBoxLayout(this);
        m_rows->setContentsMargins(14, 4, 14, 4);
        m_rows->setSpacing(0);
    }

    void addRow(QWidget* row)
    {
        if (m_rows->count() > 0) {
            auto* line = new QWidget(this);
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            m_lines.append(line);
            m_rows->addWidget(line);
            applyLook();
        }
        m_rows->addWidget(row);
    }

    void applyLook()
    {
        for (QWidget* line : std::as_const(m_lines)) {
            QPalette linePalette = line->palette();
            linePalette.setColor(QPalette::Window, Theme::withOpacity(Theme::quaternary(palette()), 0.6));
            line->setPalette(linePalette);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), groupRadius, groupRadius);
        const QPalette& colors = palette();
        painter.fillPath(path, Theme::isDark(colors) ? Theme::withOpacity(Qt::white, 0.05)
                                                     : Theme::withOpacity(Qt::white, 0.7));
        painter.setPen(QPen(Theme::withOpacity(Theme::quaternary(colors), 0.7), 1));
        painter.drawPath(path);
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyLook();
    }

private:
    QVBoxLayout* m_rows;
    QList<QWidget*> m_lines;
};

// A row that is one button as a whole (the language and microphone rows).
class NavigationRow : public QWidget {
public:
    NavigationRow(std::function<void()> action, QWidget* parent) : QWidget(parent), m_action(std::move(action))
    {
        HoverCursor::pointingHandCursor(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};

QCoro::Task<void> askForMicrophone(QPointer<SettingsView> view, std::function<void(bool)> apply)
{
    const bool granted = co_await PermissionManager::shared().requestMicrophoneAccess();
    // The screen may have gone while the system asked; its answer then has no one to show it.
    if (view)
        apply(granted);
}

} // namespace

struct SettingsView::Section {
    QLabel* symbol;
    const char* symbolName;
    QLabel* title;
    FormGroup* group;
};

SettingsView::SettingsView(MicrophonePreview& micPreview, AudioDeviceListState& devices, Neighbours neighbours,
                           QWidget* parent)
    : QScrollArea(parent), m_preview(micPreview), m_devices(devices), m_neighbours(std::move(neighbours))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's background shows through the form.
    viewport()->setAutoFillBackground(false);
    m_page = new QWidget(this);
    m_page->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_page);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(6);

    m_launchAtLoginEnabled = m_neighbours.loginItem && m_neighbours.loginItem->isEnabled();
    m_alwaysListening = SettingsKeys::alwaysListening.value();
    buildForm();
    m_column->addStretch(1);
    setWidget(m_page);

    connect(&m_devices, &AudioDeviceListState::audioDevicesChanged, this, &SettingsView::updateMicrophoneText);
    connect(&m_devices, &AudioDeviceListState::selectedDeviceIDChanged, this, &SettingsView::updateMicrophoneText);
    connect(&m_devices, &AudioDeviceListState::defaultDeviceNameChanged, this, &SettingsView::updateMicrophoneText);
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, &SettingsView::syncFromDefaults);

    applyLook();
    retranslate();
}

SettingsView::~SettingsView()
{
    // The main window deletes a screen when the user leaves its tab, without hiding it first: the
    // preview (which outlives the screen) stops here then.
    if (m_onScreen)
        handleDisappear();
    NotificationCenter::defaultCenter().removeObservers(this);
}

QString SettingsView::currentMicrophoneName(const QList<AudioDevice>& devices, quint32 selectedDeviceID,
                                            const std::optional<QString>& defaultDeviceName)
{
    if (selectedDeviceID != 0) {
        for (const AudioDevice& device : devices) {
            if (device.id == selectedDeviceID)
                return device.name;
        }
    }
    const QString automatic = localized("自動檢測");
    if (defaultDeviceName)
        return automatic + QStringLiteral(" (") + *defaultDeviceName + QLatin1Char(')');
    return automatic;
}

bool SettingsView::offersDevice(AudioTransport transport, const QString& name)
{
    switch (transport) {
    case AudioTransport::builtIn:
    case AudioTransport::bluetooth:
    case AudioTransport::external:
        return true;
    case AudioTransport::aggregate:
        return !name.startsWith(QStringLiteral("CADefaultDeviceAggregate"));
    case AudioTransport::unknown:
        return false;
    }
    return false;
}

void SettingsView::reloadDevices(bool force)
{
    if (!force && m_devices.defaultDeviceName())
        return;
    QList<AudioDevice> kept;
    const AudioHardware& hardware = AudioHardware::shared();
    for (const AudioDevice& device : AudioDeviceManager::inputDevices()) {
        const std::optional<AudioHardwareDevice> details = hardware.device(device.id);
        // Monitors of outputs are not inputs and never reach the list.
        if (details && details->hasInput && offersDevice(details->transport, device.name))
            kept.append(device);
    }
    m_devices.setAudioDevices(kept);
    const std::optional<QString> uid = AudioDeviceManager::selectedDeviceUID();
    m_devices.setSelectedDeviceID(uid ? AudioDeviceManager::deviceID(*uid).value_or(0) : 0);
    const quint32 defaultInput = AudioDeviceManager::defaultInputDeviceID();
    m_devices.setDefaultDeviceName(defaultInput != 0 ? AudioDeviceManager::deviceName(defaultInput) : std::nullopt);
}

void SettingsView::refreshPermissions()
{
    PermissionProbe& probe = PermissionProbe::shared();
    const bool accessibility = probe.isAccessibilityTrusted();
    const bool mic = probe.microphoneAuthorizationStatus() == AuthorizationStatus::authorized;
    const bool screen = probe.screenCaptureAllowed();
    const bool assistiveTechnology = probe.isAssistiveTechnologyEnabled();
    setPermissionFlags(mic, accessibility, screen, assistiveTechnology);
}

void SettingsView::setPermissionFlags(bool mic, bool accessibility, bool screen, bool assistiveTechnology)
{
    m_micPermissionGranted = mic;
    m_accessibilityGranted = accessibility;
    m_screenRecordingGranted = screen;
    m_assistiveTechnologyGranted = assistiveTechnology;
    if (m_permissionRows.size() == 4) {
        m_permissionRows[0]->setGranted(mic);
        m_permissionRows[1]->setGranted(accessibility);
        m_permissionRows[2]->setGranted(screen);
        m_permissionRows[3]->setGranted(assistiveTechnology);
    }
}

void SettingsView::startPermissionTimer()
{
    delete m_permissionTimer.data();
    m_permissionTimer = Clock::shared().createTimer(this);
    connect(m_permissionTimer.data(), &Timer::timeout, this, &SettingsView::refreshPermissions);
    m_permissionTimer->start(permissionPollInterval);
}

void SettingsView::handleAppear()
{
    m_launchAtLoginEnabled = m_neighbours.loginItem && m_neighbours.loginItem->isEnabled();
    {
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setChecked(m_launchAtLoginEnabled);
    }
    refreshPermissions();
    startPermissionTimer();
    reloadDevices(false);
    m_preview.start();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObservers(this);
    center.addObserver(AudioDeviceManager::devicesDidChangeNotification, this,
                       [this](const Notification&) { reloadDevices(true); });
    center.addObserver(NotificationNames::forceUpdateActivated, this, [this](const Notification&) {
        // An update that became required closes whichever sheet is open.
        if (m_languagePicker)
            m_languagePicker->close();
        if (m_micPicker)
            m_micPicker->close();
    });
}

void SettingsView::handleDisappear()
{
    delete m_permissionTimer.data();
    m_permissionTimer = nullptr;
    m_preview.stop();
    NotificationCenter::defaultCenter().removeObservers(this);
}

void SettingsView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (!event->spontaneous() && !m_onScreen) {
        m_onScreen = true;
        handleAppear();
    }
}

void SettingsView::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
    if (!event->spontaneous() && m_onScreen) {
        m_onScreen = false;
        handleDisappear();
    }
}

void SettingsView::setScreenContextEnabled(bool enabled)
{
    const bool ask = enabled && !PermissionProbe::shared().screenCaptureAllowed();
    SettingsKeys::screenContextEnabled.set(UserDefaults::standard(), enabled);
    if (ask)
        PermissionManager::shared().requestScreenRecordingAccess();
}

void SettingsView::setLaunchAtLogin(bool enabled)
{
    // A refusal is not reported: the switch shows what holds afterwards, so a failed switch-on
    // flips back off.
    if (m_neighbours.loginItem) {
        m_neighbours.loginItem->setEnabled(enabled);
        m_launchAtLoginEnabled = m_neighbours.loginItem->isEnabled();
    } else {
        m_launchAtLoginEnabled = false;
    }
    const QSignalBlocker blocker(m_launchAtLogin);
    m_launchAtLogin->setChecked(m_launchAtLoginEnabled);
}

void SettingsView::requestMicrophoneAccess()
{
    PermissionProbe& probe = PermissionProbe::shared();
    const AuthorizationStatus status = probe.microphoneAuthorizationStatus();
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) {
        probe.openMicrophoneSettings();
        return;
    }
    runDetached(askForMicrophone(QPointer<SettingsView>(this),
                                 [this](bool granted) {
                                     setPermissionFlags(granted, m_accessibilityGranted, m_screenRecordingGranted,
                                                        m_assistiveTechnologyGranted);
                                 }),
                {}, QStringLiteral("microphone request"), &lcSettingsView);
}

void SettingsView::requestAccessibilityAccess()
{
    PermissionProbe& probe = PermissionProbe::shared();
    if (probe.hasSettingsPage(Permission::accessibility))
        probe.requestAccessibilityAccess();
    else
        explainWithoutSettingsPage(PermissionManager::accessibilityWithoutSettingsPageText());
}

void SettingsView::requestScreenRecordingAccess()
{
    if (PermissionProbe::shared().hasSettingsPage(Permission::screenRecording))
        PermissionManager::shared().requestScreenRecordingAccess();
    else
        explainWithoutSettingsPage(PermissionManager::screenRecordingWithoutSettingsPageText());
}

void SettingsView::enableAssistiveTechnology()
{
    // Only from the row's button: the user's own click.
    PermissionProbe::shared().enableAssistiveTechnology();
    refreshPermissions();
}

void SettingsView::explainWithoutSettingsPage(const QString& text)
{
    delete m_explanation.data();
    auto* box = new QMessageBox(QMessageBox::Information, localized("權限"), text, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_explanation = box;
    box->open();
}

void SettingsView::showLanguagePicker()
{
    if (m_languagePicker)
        return;
    auto* picker = new LanguagePickerView(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    m_languagePicker = picker;
    picker->open();
}

void SettingsView::showMicrophonePicker()
{
    if (m_micPicker)
        return;
    auto* sheet = new MicrophonePickerSheet(m_preview, m_devices, [this] { reloadDevices(true); }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_micPicker = sheet;
    sheet->open();
}

void SettingsView::updateMicrophoneText()
{
    m_microphoneValue->setText(
        currentMicrophoneName(m_devices.audioDevices(), m_devices.selectedDeviceID(), m_devices.defaultDeviceName()));
}

void SettingsView::syncFromDefaults(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (ToggleSwitch* toggle = m_toggles.value(key)) {
        bool value = false;
        if (key == SettingsKeys::screenContextEnabled.key())
            value = SettingsKeys::screenContextEnabled.value(defaults);
        else if (key == SettingsKeys::alwaysListening.key())
            value = SettingsKeys::alwaysListening.value(defaults);
        else if (key == SettingsKeys::showIndicatorMicLabel.key())
            value = SettingsKeys::showIndicatorMicLabel.value(defaults);
        else if (key == SettingsKeys::showIndicatorModeLabel.key())
            value = SettingsKeys::showIndicatorModeLabel.value(defaults);
        else if (key == SettingsKeys::enableSoundEffects.key())
            value = SettingsKeys::enableSoundEffects.value(defaults);
        else if (key == SettingsKeys::saveAudioRecording.key())
            value = SettingsKeys::saveAudioRecording.value(defaults);
        {
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(value);
        }
        // Always-listening acts on every change of the setting, not on its first reading.
        if (key == SettingsKeys::alwaysListening.key() && value != m_alwaysListening) {
            m_alwaysListening = value;
            if (m_neighbours.applyAlwaysListening)
                m_neighbours.applyAlwaysListening(value);
            else if (value)
                AudioStreamHub::shared().ensureRunning();
            else
                AudioStreamHub::shared().stop();
        }
        return;
    }
    if (key == SettingsKeys::speechLanguage.key()) {
        // A language choice switches the interface at once. The shortcut recorder reads its texts
        // when made: a new one replaces it.
        delete m_hotkeyRecorder;
        m_hotkeyRecorder = new HotkeyRecorderView(true, false, m_recorderLayout->parentWidget());
        m_recorderLayout->addWidget(m_hotkeyRecorder);
        retranslate();
    } else if (key == SettingsKeys::systemVolumeMode.key()) {
        const QSignalBlocker blocker(m_volumePicker);
        m_volumePicker->setSelection(SettingsKeys::systemVolumeMode.value(defaults));
    } else if (key == SettingsKeys::retentionDays.key()) {
        const QSignalBlocker blocker(m_retention);
        m_retention->setCurrentIndex(m_retention->findData(QVariant::fromValue<qint64>(SettingsKeys::retentionDays.value(defaults))));
    } else if (key == SettingsKeys::appearanceMode.key()) {
        const QString stored = SettingsKeys::appearanceMode.value(defaults);
        for (AppearanceCard* card : std::as_const(m_appearanceCards))
            card->setSelected(card->mode().rawValue() == stored);
    }
}

SettingsView::Section* SettingsView::addSection(const char* symbol, const char* title)
{
    auto* header = new QWidget(m_page);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, m_sections.empty() ? 0 : 14, 0, 2);
    headerRow->setSpacing(6);
    auto* icon = new QLabel(header);
    icon->setFixedSize(headerSymbolSize, headerSymbolSize);
    auto* label = new QLabel(header);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SettingsStyle::sizedFont(label->font(), 13, QFont::DemiBold));
    headerRow->addWidget(icon);
    headerRow->addWidget(label);
    headerRow->addStretch(1);
    m_column->addWidget(header);
    auto* group = new FormGroup(m_page);
    m_column->addWidget(group);
    Section* section = m_sections.emplace_back(std::make_unique<Section>(Section{icon, symbol, label, group})).get();
    m_texts.append({label, title});
    return section;
}

QWidget* SettingsView::addRow(Section& section, const char* title, const char* caption, QWidget* control,
                              QWidget* row)
{
    if (!row)
        row = new QWidget(section.group);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(row);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(SettingsStyle::sizedFont(titleLabel->font(), 13));
    auto* captionLabel = new QLabel(row);
    captionLabel->setTextFormat(Qt::PlainText);
    captionLabel->setWordWrap(true);
    captionLabel->setFont(SettingsStyle::sizedFont(captionLabel->font(), 11));
    texts->addWidget(titleLabel);
    texts->addWidget(captionLabel);
    line->addLayout(texts, 1);
    if (control) {
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
    m_texts.append({titleLabel, title});
    m_texts.append({captionLabel, caption});
    m_captions.append(captionLabel);
    section.group->addRow(row);
    return row;
}

QWidget* SettingsView::addNavigationRow(Section& section, const char* title, const char* caption, QLabel*& value,
                                        std::function<void()> action)
{
    auto* trailing = new QWidget();
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(6);
    value = new QLabel(trailing);
    value->setTextFormat(Qt::PlainText);
    value->setFont(SettingsStyle::sizedFont(value->font(), 13));
    auto* chevron = new QLabel(trailing);
    chevron->setFixedSize(10, 10);
    m_chevrons.append(chevron);
    trailingRow->addWidget(value);
    trailingRow->addWidget(chevron);
    QWidget* row = addRow(section, title, caption, trailing, new NavigationRow(std::move(action), section.group));
    // Secondary, not tertiary, in the two navigation rows.
    m_secondaryCaptions.append(m_captions.takeLast());
    return row;
}

ToggleSwitch* SettingsView::addToggle(Section& section, const char* title, const char* caption, const QString& key)
{
    auto* toggle = new ToggleSwitch();
    toggle->setCheckable(true);
    toggle->setSwitchSize(ToggleSwitch::Size::small);
    addRow(section, title, caption, toggle);
    if (!key.isEmpty())
        m_toggles.insert(key, toggle);
    return toggle;
}

void SettingsView::buildForm()
{
    UserDefaults& defaults = UserDefaults::standard();

    Section* shortcut = addSection("keyboard", QT_TRID_NOOP("快捷鍵"));
    auto* recorderRow = new QWidget(shortcut->group);
    m_recorderLayout = new QVBoxLayout(recorderRow);
    m_recorderLayout->setContentsMargins(0, 8, 0, 8);
    m_hotkeyRecorder = new HotkeyRecorderView(true, false, recorderRow);
    m_recorderLayout->addWidget(m_hotkeyRecorder);
    shortcut->group->addRow(recorderRow);

    Section* language = addSection("globe", QT_TRID_NOOP("語言"));
    m_languageRow = addNavigationRow(*language, QT_TRID_NOOP("辨識語言"), QT_TRID_NOOP("影響語音辨識與文字潤飾"),
                                     m_languageValue, [this] { showLanguagePicker(); });

    Section* audio = addSection("speaker.wave.2", QT_TRID_NOOP("音訊"));
    m_microphoneRow = addNavigationRow(*audio, QT_TRID_NOOP("麥克風"), QT_TRID_NOOP("選擇語音輸入使用的麥克風"),
                                       m_microphoneValue, [this] { showMicrophonePicker(); });

    Section* voice = addSection("waveform", QT_TRID_NOOP("語音輸入"));
    ToggleSwitch* screenContext = addToggle(*voice, QT_TRID_NOOP("螢幕上下文"),
                                            QT_TRID_NOOP("錄音時擷取螢幕文字，幫助 AI 理解你在討論什麼"),
                                            SettingsKeys::screenContextEnabled.key());
    screenContext->setChecked(SettingsKeys::screenContextEnabled.value(defaults));
    connect(screenContext, &ToggleSwitch::clicked, this, &SettingsView::setScreenContextEnabled);

    const struct {
        const char* title;
        const char* caption;
        const SettingsKeys::Bool* key;
    } plainToggles[] = {
        {QT_TRID_NOOP("麥克風待命"),
         QT_TRID_NOOP("保持麥克風連線以加速藍牙耳機的錄音反應，Menu Bar 會顯示橘色麥克風圖示（不會錄音或上傳）"),
         &SettingsKeys::alwaysListening},
        {QT_TRID_NOOP("常駐顯示麥克風名稱"), QT_TRID_NOOP("錄音時在膠囊上方常駐顯示目前麥克風"),
         &SettingsKeys::showIndicatorMicLabel},
        {QT_TRID_NOOP("常駐顯示模式名稱"), QT_TRID_NOOP("錄音時在膠囊上方常駐顯示目前模式，可點擊切換"),
         &SettingsKeys::showIndicatorModeLabel},
        {QT_TRID_NOOP("互動音效"), QT_TRID_NOOP("語音輸入開始和結束時播放提示音"), &SettingsKeys::enableSoundEffects},
    };
    for (const auto& entry : plainToggles) {
        ToggleSwitch* toggle = addToggle(*voice, entry.title, entry.caption, entry.key->key());
        toggle->setChecked(entry.key->value(defaults));
        const SettingsKeys::Bool* key = entry.key;
        connect(toggle, &ToggleSwitch::clicked, this, [key](bool on) { key->set(UserDefaults::standard(), on); });
    }

    m_volumePicker = new SegmentedPicker({{QStringLiteral("off"), QStringLiteral(QT_TRID_NOOP("不調整"))},
                                          {QStringLiteral("low"), QStringLiteral(QT_TRID_NOOP("低音量"))},
                                          {QStringLiteral("mute"), QStringLiteral(QT_TRID_NOOP("靜音"))}});
    m_volumePicker->setSelection(SettingsKeys::systemVolumeMode.value(defaults));
    connect(m_volumePicker, &SegmentedPicker::selectionChanged, this, [](const QString& value) {
        SettingsKeys::systemVolumeMode.set(UserDefaults::standard(), value);
    });
    addRow(*voice, QT_TRID_NOOP("語音輸入時系統音量"), QT_TRID_NOOP("語音輸入期間自動調整系統音量，避免干擾收音"),
           m_volumePicker);

    Section* history = addSection("clock.arrow.circlepath", QT_TRID_NOOP("歷史紀錄"));
    ToggleSwitch* saveAudio = addToggle(*history, QT_TRID_NOOP("保存錄音到歷史紀錄"),
                                        QT_TRID_NOOP("可在歷史紀錄中播放錄音和重新辨識，每段約 2-3 MB"),
                                        SettingsKeys::saveAudioRecording.key());
    saveAudio->setChecked(SettingsKeys::saveAudioRecording.value(defaults));
    connect(saveAudio, &ToggleSwitch::clicked, this,
            [](bool on) { SettingsKeys::saveAudioRecording.set(UserDefaults::standard(), on); });
    m_retention = new QComboBox();
    for (const RetentionChoice& choice : retentionChoices)
        m_retention->addItem(QString(), QVariant::fromValue<qint64>(choice.days));
    m_retention->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A stored value the list does not offer selects nothing until the user picks one.
    m_retention->setCurrentIndex(m_retention->findData(QVariant::fromValue<qint64>(SettingsKeys::retentionDays.value(defaults))));
    connect(m_retention, &QComboBox::activated, this, [this](int index) {
        SettingsKeys::retentionDays.set(UserDefaults::standard(), m_retention->itemData(index).toLongLong());
    });
    addRow(*history, QT_TRID_NOOP("歷史紀錄保留"), QT_TRID_NOOP("超過期限的紀錄與錄音檔將在啟動時自動刪除"),
           m_retention);

    Section* appearance = addSection("paintbrush", QT_TRID_NOOP("外觀"));
    auto* cards = new QWidget(appearance->group);
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 4 + 8, 0, 4 + 8);
    cardRow->setSpacing(24);
    cardRow->addStretch(1);
    const QString storedMode = SettingsKeys::appearanceMode.value(defaults);
    for (const AppearanceMode::Case mode : AppearanceMode::allCases) {
        const QString raw = AppearanceMode(mode).rawValue();
        auto* card = new AppearanceCard(mode, storedMode == raw,
                                        [raw] { SettingsKeys::appearanceMode.set(UserDefaults::standard(), raw); }, cards);
        m_appearanceCards.append(card);
        cardRow->addWidget(card);
    }
    cardRow->addStretch(1);
    appearance->group->addRow(cards);

    Section* general = addSection("gearshape", QT_TRID_NOOP("一般"));
    m_launchAtLogin = addToggle(*general, QT_TRID_NOOP("登入時啟動"), QT_TRID_NOOP("開機後自動在背景啟動 Vantu"), {});
    m_launchAtLogin->setChecked(m_launchAtLoginEnabled);
    connect(m_launchAtLogin, &ToggleSwitch::clicked, this, &SettingsView::setLaunchAtLogin);
    // "在 Dock 顯示" has no row here: the desktop lists every open window in its taskbar whatever
    // the setting says, so a switch would change nothing the user can see.

    Section* permissions = addSection("lock.shield", QT_TRID_NOOP("權限"));
    m_permissionRows = {
        new PermissionRow(QStringLiteral(QT_TRID_NOOP("麥克風")), false, [this] { requestMicrophoneAccess(); }),
        new PermissionRow(QStringLiteral(QT_TRID_NOOP("輔助使用（文字插入）")), false,
                          [this] { requestAccessibilityAccess(); }),
        new PermissionRow(QStringLiteral(QT_TRID_NOOP("螢幕錄製（螢幕上下文）")), false,
                          [this] { requestScreenRecordingAccess(); }),
        // Optional: only modes bound to web sites need it.
        new PermissionRow(QStringLiteral(QT_TRID_NOOP("輔助技術（URL 綁定）")),
                          QStringLiteral(QT_TRID_NOOP("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器")), false,
                          [this] { enableAssistiveTechnology(); }),
    };
    for (PermissionRow* row : std::as_const(m_permissionRows)) {
        row->setParent(permissions->group);
        auto* holder = new QWidget(permissions->group);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 6, 0, 6);
        holderLayout->addWidget(row);
        permissions->group->addRow(holder);
    }
}

QStringList SettingsView::sectionTitles() const
{
    QStringList titles;
    for (const std::unique_ptr<Section>& section : m_sections)
        titles << section->title->text();
    return titles;
}

void SettingsView::retranslate()
{
    for (const TextRef& text : std::as_const(m_texts))
        text.label->setText(localized(text.key));
    m_languageValue->setText(SpeechLanguage::find(SettingsKeys::speechLanguage.value()).nativeName);
    updateMicrophoneText();
    for (int i = 0; i < m_retention->count(); ++i)
        m_retention->setItemText(i, localized(retentionChoices[i].text));
    m_retention->adjustSize();
    for (AppearanceCard* card : std::as_const(m_appearanceCards))
        card->retranslate();
    for (PermissionRow* row : std::as_const(m_permissionRows))
        row->retranslate();
    m_volumePicker->updateGeometry();
    m_volumePicker->update();
}

void SettingsView::applyLook()
{
    const QPalette& colors = palette();
    for (const std::unique_ptr<Section>& section : m_sections) {
        section->symbol->setPixmap(SymbolProvider::pixmap(QString::fromUtf8(section->symbolName), headerSymbolSize,
                                                          Theme::secondary(colors), devicePixelRatioF()));
        SettingsStyle::setTextColor(section->title, Theme::secondary(colors));
    }
    for (QLabel* caption : std::as_const(m_captions))
        SettingsStyle::setTextColor(caption, Theme::tertiary(colors));
    for (QLabel* caption : std::as_const(m_secondaryCaptions))
        SettingsStyle::setTextColor(caption, Theme::secondary(colors));
    for (QLabel* value : {m_languageValue, m_microphoneValue})
        SettingsStyle::setTextColor(value, Theme::secondary(colors));
    for (QLabel* chevron : std::as_const(m_chevrons))
        chevron->setPixmap(SymbolProvider::pixmap(QStringLiteral("chevron.right"), 10, Theme::tertiary(colors),
                                                  devicePixelRatioF()));
}

void SettingsView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu
