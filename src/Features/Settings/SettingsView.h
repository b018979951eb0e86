#pragma once

#include "Audio/AudioDevice.h"
#include "Features/Settings/LanguagePickerView.h"
#include "Features/Settings/MicrophonePickerSheet.h"
#include "Foundation/Clock.h"
#include "Platform/AudioHardware.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vantu {

class AppearanceCard;
class AudioDeviceListState;
class HotkeyRecorderView;
class LoginItem;
class MicrophonePreview;
class PermissionRow;
class SegmentedPicker;
class ToggleSwitch;

// The settings tab: one scrolling form of sections (shortcut, language, audio, voice input, history,
// appearance, general, permissions), each a header with its symbol above a rounded group of rows,
// the window's background showing through. Most rows bind a setting directly; the screen itself
// acts only for launch at login, always-listening, screen context, the permission requests with
// their 2 s poll, the device list behind the microphone row and the level preview.
//
// The device list, the choice and the preview belong to the main window (they survive tab
// switches); the screen fills them. While on screen it polls the permissions, runs the preview,
// reloads the devices at "AudioDeviceManager.devicesDidChange" and closes its two sheets at
// "forceUpdateActivated". Its texts follow the interface language at once. GUI thread.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    struct Neighbours {
        // The start at login; absent: the row reads off and does nothing.
        LoginItem* loginItem = nullptr;
        // Runs when "alwaysListening" is switched (true: keep the microphone stream open).
        // Absent: the shared microphone stream's ensureRunning() or stop().
        std::function<void(bool on)> applyAlwaysListening;
    };

    static constexpr std::chrono::milliseconds permissionPollInterval{2000};

    SettingsView(MicrophonePreview& micPreview, AudioDeviceListState& devices, Neighbours neighbours,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    // The microphone row's text: the chosen device's name when it is in `devices`, else "自動檢測"
    // with the default input's name in parentheses when there is one.
    static QString currentMicrophoneName(const QList<AudioDevice>& devices, quint32 selectedDeviceID,
                                         const std::optional<QString>& defaultDeviceName);
    // Whether the microphone list offers a device: built-in, Bluetooth and external ones; sources
    // the audio system makes out of others unless the name marks the system's own default
    // aggregate; nothing of unknown attachment.
    static bool offersDevice(AudioTransport transport, const QString& name);

    // Reads the devices, the stored choice and the default input's name into the shared state.
    // Without `force`, nothing happens once a default input's name is known.
    void reloadDevices(bool force);
    // Reads the three permissions (none of them prompts).
    void refreshPermissions();

    bool micPermissionGranted() const { return m_micPermissionGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    bool assistiveTechnologyGranted() const { return m_assistiveTechnologyGranted; }
    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    bool isPollingPermissions() const { return m_permissionTimer != nullptr; }

    // The controls, for tests and the window around the screen.
    HotkeyRecorderView* hotkeyRecorder() const { return m_hotkeyRecorder; }
    QWidget* languageRow() const { return m_languageRow; }
    QLabel* languageValueLabel() const { return m_languageValue; }
    QWidget* microphoneRow() const { return m_microphoneRow; }
    QLabel* microphoneValueLabel() const { return m_microphoneValue; }
    // The switch bound to a setting key ("screenContextEnabled", "alwaysListening", …); null for a
    // key without one ("showInDock" has no row on this desktop).
    ToggleSwitch* toggle(const QString& key) const { return m_toggles.value(key); }
    ToggleSwitch* launchAtLoginToggle() const { return m_launchAtLogin; }
    SegmentedPicker* systemVolumePicker() const { return m_volumePicker; }
    QComboBox* retentionPicker() const { return m_retention; }
    const QList<AppearanceCard*>& appearanceCards() const { return m_appearanceCards; }
    // Microphone, Accessibility, screen recording.
    const QList<PermissionRow*>& permissionRows() const { return m_permissionRows; }
    // Every section header's title, top-down.
    QStringList sectionTitles() const;
    // The open sheets, when open.
    LanguagePickerView* languagePicker() const { return m_languagePicker; }
    MicrophonePickerSheet* microphonePicker() const { return m_micPicker; }

    void showLanguagePicker();
    void showMicrophonePicker();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Section;
    struct TextRef {
        QLabel* label;
        const char* key;
    };

    Section* addSection(const char* symbol, const char* title);
    // A row of `title` over `caption` with `control` at the trailing edge, built in `row` when given.
    QWidget* addRow(Section& section, const char* title, const char* caption, QWidget* control, QWidget* row = nullptr);
    QWidget* addNavigationRow(Section& section, const char* title, const char* caption, QLabel*& value,
                              std::function<void()> action);
    ToggleSwitch* addToggle(Section& section, const char* title, const char* caption, const QString& key);
    void buildForm();

    void handleAppear();
    void handleDisappear();
    void startPermissionTimer();
    void setScreenContextEnabled(bool enabled);
    void setLaunchAtLogin(bool enabled);
    void requestMicrophoneAccess();
    void requestAccessibilityAccess();
    void requestScreenRecordingAccess();
    void enableAssistiveTechnology();
    void explainWithoutSettingsPage(const QString& text);
    void setPermissionFlags(bool mic, bool accessibility, bool screen, bool assistiveTechnology);
    void updateMicrophoneText();
    void syncFromDefaults(const QString& key);
    void retranslate();
    void applyLook();

    MicrophonePreview& m_preview;
    AudioDeviceListState& m_devices;
    Neighbours m_neighbours;

    bool m_micPermissionGranted = false;
    bool m_accessibilityGranted = false;
    bool m_screenRecordingGranted = false;
    bool m_assistiveTechnologyGranted = false;
    bool m_launchAtLoginEnabled = false;
    // The always-listening setting as last acted on.
    bool m_alwaysListening = false;
    QPointer<Timer> m_permissionTimer;
    bool m_onScreen = false;

    QWidget* m_page;
    QVBoxLayout* m_column;
    std::vector<std::unique_ptr<Section>> m_sections;
    QList<TextRef> m_texts;
    QList<QLabel*> m_captions;
    QList<QLabel*> m_secondaryCaptions;
    QList<QLabel*> m_chevrons;
    HotkeyRecorderView* m_hotkeyRecorder = nullptr;
    QVBoxLayout* m_recorderLayout = nullptr;
    QWidget* m_languageRow = nullptr;
    QLabel* m_languageValue = nullptr;
    QWidget* m_microphoneRow = nullptr;
    QLabel* m_microphoneValue = nullptr;
    QHash<QString, ToggleSwitch*> m_toggles;
    ToggleSwitch* m_launchAtLogin = nullptr;
    SegmentedPicker* m_volumePicker = nullptr;
    QComboBox* m_retention = nullptr;
    QList<AppearanceCard*> m_appearanceCards;
    QList<PermissionRow*> m_permissionRows;
    QPointer<LanguagePickerView> m_languagePicker;
    QPointer<MicrophonePickerSheet> m_micPicker;
    QPointer<QWidget> m_explanation;
};

} // namespace vantu
