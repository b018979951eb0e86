// The settings screen on fakes (audio system, permission probe, start at login): the microphone
// row's text and the device filter, the device reload, the permission poll and buttons, the
// switches that act at once (screen context, always-listening, launch at login), the two sheets and
// what closes them, the interface language switching at once, and pictures of the whole form.
#include "Features/Settings/SettingsView.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Dictation/PermissionManager.h"
#include "Features/Settings/AppearanceCard.h"
#include "Features/Settings/LanguagePickerView.h"
#include "Features/Settings/LanguageRow.h"
#include "Features/Settings/MicrophonePickerSheet.h"
#include "Features/Settings/PermissionRow.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Localization/Localized.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeLoginItem.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Sync/SyncManager.h"
#include "Support/Screenshot.h"
#include "Support/TextFit.h"
#include "Support/TestSupport.h"
#include "Widgets/SegmentedPicker.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

namespace vantu {
namespace {

const AudioHardwareDevice laptopMic{3, QStringLiteral("built-in"), QStringLiteral("Laptop Mic"), true,
                                    AudioTransport::builtIn};
const AudioHardwareDevice headset{4, QStringLiteral("bt-headset"), QStringLiteral("Headset"), true,
                                  AudioTransport::bluetooth};
const AudioHardwareDevice usbMic{5, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"), true, AudioTransport::external};
const AudioHardwareDevice echoCancel{6, QStringLiteral("echo-cancel"), QStringLiteral("Echo-Cancel Source"), true,
                                     AudioTransport::aggregate};
const AudioHardwareDevice systemAggregate{7, QStringLiteral("aggregate"), QStringLiteral("CADefaultDeviceAggregate-41-7"),
                                          true, AudioTransport::aggregate};
const AudioHardwareDevice mystery{8, QStringLiteral("mystery"), QStringLiteral("Mystery Input"), true,
                                  AudioTransport::unknown};
const AudioHardwareDevice monitor{9, QStringLiteral("speakers.monitor"), QStringLiteral("Monitor of Speakers"), false,
                                  AudioTransport::external};

const QStringList settingKeys = {
    QStringLiteral("appearanceMode"),        QStringLiteral("saveAudioRecording"),
    QStringLiteral("retentionDays"),         QStringLiteral("speechLanguage"),
    QStringLiteral("screenContextEnabled"),  QStringLiteral("enableSoundEffects"),
    QStringLiteral("systemVolumeMode"),      QStringLiteral("showInDock"),
    QStringLiteral("showIndicatorMicLabel"), QStringLiteral("showIndicatorModeLabel"),
    QStringLiteral("alwaysListening"),       QStringLiteral("selectedAudioDeviceUID"),
    QStringLiteral("selectedAudioDeviceID"), QStringLiteral("selectedAudioDeviceName"),
};

class SettingsViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& key : settingKeys)
            UserDefaults::standard().remove(key);
        PermissionProbe::setShared(&probe);
        AudioHardware::setShared(&hardware);
        CrashReporter::setShared(&reporter);
        hardware.setDevices({laptopMic, headset, usbMic, echoCancel, systemAggregate, mystery, monitor});
        hardware.setDefaultInputDeviceId(laptopMic.id);
        AudioDeviceManager::startListening();
        hub = std::make_unique<AudioStreamHub>();
        preview = std::make_unique<MicrophonePreview>(*hub, [] { return std::unique_ptr<Denoiser>(); });
        window.resize(760, 640);
    }
    void TearDown() override
    {
        view.reset();
        preview.reset();
        hub.reset();
        for (const QString& key : settingKeys)
            UserDefaults::standard().remove(key);
        CrashReporter::setShared(nullptr);
        AudioHardware::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
    }

    SettingsView& makeView(bool shown = true)
    {
        SettingsView::Neighbours neighbours;
        neighbours.loginItem = &loginItem;
        neighbours.applyAlwaysListening = [this](bool on) { streamCalls.push_back(on); };
        view = std::make_unique<SettingsView>(*preview, devices, std::move(neighbours), &window);
        view->resize(window.size());
        if (shown) {
            window.show();
            view->show();
        }
        return *view;
    }

    // The form tall enough for every section at once, in light or dark, its layout settled.
    SettingsView& makeWholeFormView(bool dark)
    {
        SettingsView& screen = makeView();
        window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        window.setAutoFillBackground(true);
        const int height = screen.widget()->sizeHint().height();
        window.resize(760, height);
        screen.resize(760, height);
        QCoreApplication::processEvents();
        return screen;
    }

    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // A switch flipped as the user flips it.
    static void flip(ToggleSwitch* toggle)
    {
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center());
    }
    QMessageBox* explanation() const { return view->findChild<QMessageBox*>(); }

    test::ScopedTestClock clock;
    FakePermissionProbe probe;
    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
    FakeLoginItem loginItem;
    std::unique_ptr<AudioStreamHub> hub;
    std::unique_ptr<MicrophonePreview> preview;
    AudioDeviceListState devices;
    std::vector<bool> streamCalls;
    QWidget window;
    std::unique_ptr<SettingsView> view;
};

struct MicrophoneTextCase {
    const char* name;
    QList<AudioDevice> devices;
    quint32 selected;
    std::optional<QString> defaultName;
    QString expected;
};

class MicrophoneText : public testing::TestWithParam<MicrophoneTextCase> {};

TEST_P(MicrophoneText, NamesTheChosenDeviceOrTheAutomaticChoice)
{
    const MicrophoneTextCase& c = GetParam();
    EXPECT_EQ(SettingsView::currentMicrophoneName(c.devices, c.selected, c.defaultName), c.expected);
}

const QList<AudioDevice> twoDevices = {{3, QStringLiteral("Laptop Mic"), true}, {5, QStringLiteral("USB Mic"), false}};

INSTANTIATE_TEST_SUITE_P(
    Cases, MicrophoneText,
    testing::Values(
        MicrophoneTextCase{"ChosenDeviceListed", twoDevices, 5, QStringLiteral("Laptop Mic"), QStringLiteral("USB Mic")},
        MicrophoneTextCase{"AutomaticWithDefault", twoDevices, 0, QStringLiteral("Laptop Mic"),
                           QStringLiteral("自動檢測 (Laptop Mic)")},
        MicrophoneTextCase{"AutomaticWithoutDefault", twoDevices, 0, std::nullopt, QStringLiteral("自動檢測")},
        // A device chosen earlier that the filtered list does not hold (a virtual one, say).
        MicrophoneTextCase{"ChosenDeviceNotListed", twoDevices, 42, QStringLiteral("Laptop Mic"),
                           QStringLiteral("自動檢測 (Laptop Mic)")},
        MicrophoneTextCase{"ChosenDeviceNotListedNoDefault", {}, 42, std::nullopt, QStringLiteral("自動檢測")},
        MicrophoneTextCase{"FirstOfTwoWithTheSameId",
                           {{5, QStringLiteral("First"), false}, {5, QStringLiteral("Second"), false}}, 5, std::nullopt,
                           QStringLiteral("First")},
        // A user's device name is shown as it is, whatever it holds.
        MicrophoneTextCase{"NameVerbatim", {{5, QStringLiteral("<b>Mic</b> (2)"), false}}, 5, std::nullopt,
                           QStringLiteral("<b>Mic</b> (2)")}),
    [](const testing::TestParamInfo<MicrophoneTextCase>& caseInfo) { return std::string(caseInfo.param.name); });

struct FilterCase {
    const char* name;
    AudioTransport transport;
    const char* deviceName;
    bool offered;
};

class DeviceFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DeviceFilter, OffersRealAndUserMadeInputsOnly)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(SettingsView::offersDevice(c.transport, QString::fromUtf8(c.deviceName)), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFilter,
    testing::Values(FilterCase{"BuiltIn", AudioTransport::builtIn, "Laptop Mic", true},
                    FilterCase{"Bluetooth", AudioTransport::bluetooth, "Headset", true},
                    FilterCase{"External", AudioTransport::external, "USB Mic", true},
                    FilterCase{"AggregateEchoCancel", AudioTransport::aggregate, "Echo-Cancel Source", true},
                    FilterCase{"AggregateUnnamed", AudioTransport::aggregate, "", true},
                    FilterCase{"SystemDefaultAggregate", AudioTransport::aggregate, "CADefaultDeviceAggregate-41-7", false},
                    FilterCase{"SystemAggregateNameInside", AudioTransport::aggregate, "My CADefaultDeviceAggregate", true},
                    FilterCase{"SystemAggregateNameOnOtherTransport", AudioTransport::external,
                               "CADefaultDeviceAggregate-1", true},
                    FilterCase{"Unknown", AudioTransport::unknown, "Mystery Input", false}),
    [](const testing::TestParamInfo<FilterCase>& caseInfo) { return std::string(caseInfo.param.name); });

QList<quint32> ids(const QList<AudioDevice>& list)
{
    QList<quint32> result;
    for (const AudioDevice& device : list)
        result << device.id;
    return result;
}

TEST_F(SettingsViewTest, ReloadKeepsTheOfferedInputsAndResolvesTheStoredChoice)
{
    UserDefaults::standard().setString(QStringLiteral("selectedAudioDeviceUID"), usbMic.uid);
    SettingsView& screen = makeView();
    // On appear: the filtered list in the system's order, without the monitor.
    EXPECT_EQ(ids(devices.audioDevices()), (QList<quint32>{laptopMic.id, headset.id, usbMic.id, echoCancel.id}));
    EXPECT_EQ(devices.selectedDeviceID(), usbMic.id);
    EXPECT_EQ(devices.defaultDeviceName(), std::optional<QString>(QStringLiteral("Laptop Mic")));
    EXPECT_EQ(screen.microphoneValueLabel()->text(), QStringLiteral("USB Mic"));

    // The stored device is unplugged: the automatic text with the default input's name. The
    // preview's stream is open first: a start queued before the unplug would fail on the vanished
    // device and retry on the test clock, which nothing advances.
    hub->waitForPendingWork();
    hardware.setDevices({laptopMic, headset, echoCancel, monitor});
    ASSERT_TRUE(test::waitUntil([&] { return !devices.audioDevices().isEmpty() && devices.selectedDeviceID() == 0; }));
    EXPECT_EQ(ids(devices.audioDevices()), (QList<quint32>{laptopMic.id, headset.id, echoCancel.id}));
    EXPECT_EQ(screen.microphoneValueLabel()->text(), QStringLiteral("自動檢測 (Laptop Mic)"));

    // No default input: "自動檢測" alone, and every later reload without force reads again.
    hub->waitForPendingWork();
    hardware.setDefaultInputDeviceId(0);
    screen.reloadDevices(true);
    EXPECT_EQ(screen.microphoneValueLabel()->text(), QStringLiteral("自動檢測"));
    hardware.setDevices({laptopMic});
    screen.reloadDevices(false);
    EXPECT_EQ(ids(devices.audioDevices()), QList<quint32>{laptopMic.id});
    hub->waitForPendingWork();
}

TEST_F(SettingsViewTest, AReloadWithoutForceKeepsAListWhoseDefaultIsKnown)
{
    devices.setDefaultDeviceName(QStringLiteral("Earlier Default"));
    devices.setAudioDevices({{1, QStringLiteral("Earlier"), true}});
    SettingsView& screen = makeView();
    EXPECT_EQ(ids(devices.audioDevices()), QList<quint32>{1});
    screen.reloadDevices(true);
    EXPECT_EQ(ids(devices.audioDevices()), (QList<quint32>{laptopMic.id, headset.id, usbMic.id, echoCancel.id}));
}

TEST_F(SettingsViewTest, AGrantShowsWithinOnePollAndThePollStopsOffScreen)
{
    probe.setAccessibilityTrusted(false);
    probe.setScreenCaptureAllowed(false);
    probe.setMicrophoneStatus(AuthorizationStatus::notDetermined);
    SettingsView& screen = makeView();
    EXPECT_TRUE(screen.isPollingPermissions());
    const QList<PermissionRow*> rows = screen.permissionRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(rows[0]->isGranted());
    EXPECT_FALSE(rows[1]->isGranted());
    EXPECT_FALSE(rows[2]->isGranted());

    probe.setAccessibilityTrusted(true);
    clock->advance(SettingsView::permissionPollInterval - std::chrono::milliseconds(1));
    EXPECT_FALSE(rows[1]->isGranted());
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(rows[1]->isGranted());
    EXPECT_TRUE(screen.accessibilityGranted());
    EXPECT_FALSE(rows[0]->isGranted());
    // Refreshing prompts for nothing.
    EXPECT_TRUE(probe.requests().isEmpty());

    screen.hide();
    EXPECT_FALSE(screen.isPollingPermissions());
    probe.setScreenCaptureAllowed(true);
    clock->advance(SettingsView::permissionPollInterval * 3);
    EXPECT_FALSE(rows[2]->isGranted());
    screen.show();
    EXPECT_TRUE(rows[2]->isGranted());
    EXPECT_TRUE(preview->subscriberID().has_value());

    // Deleted while shown, as the main window does when the user leaves the tab: the preview,
    // which outlives the screen, stops.
    view.reset();
    EXPECT_FALSE(preview->subscriberID().has_value());
}

TEST_F(SettingsViewTest, ScreenContextOnWithoutAccessStoresTrueAndAsksOnce)
{
    UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), false);
    probe.setScreenCaptureAllowed(false);
    SettingsView& screen = makeView();
    ToggleSwitch* toggle = screen.toggle(QStringLiteral("screenContextEnabled"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());

    flip(toggle);
    EXPECT_TRUE(SettingsKeys::screenContextEnabled.value());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(probe.requests(), (QStringList{QStringLiteral("screen"), QStringLiteral("settings")}));

    // Off, and on again with access granted: stored, nothing asked.
    flip(toggle);
    EXPECT_FALSE(SettingsKeys::screenContextEnabled.value());
    probe.setScreenCaptureAllowed(true);
    flip(toggle);
    EXPECT_TRUE(SettingsKeys::screenContextEnabled.value());
    EXPECT_EQ(probe.requests().size(), 2);
}

TEST_F(SettingsViewTest, AlwaysListeningStartsOrStopsTheStreamOncePerChange)
{
    UserDefaults::standard().setBool(QStringLiteral("alwaysListening"), true);
    SettingsView& screen = makeView();
    // The value the screen opens with is no change.
    EXPECT_TRUE(streamCalls.empty());
    ToggleSwitch* toggle = screen.toggle(QStringLiteral("alwaysListening"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());

    flip(toggle);
    EXPECT_FALSE(SettingsKeys::alwaysListening.value());
    EXPECT_EQ(streamCalls, std::vector<bool>{false});
    flip(toggle);
    EXPECT_EQ(streamCalls, (std::vector<bool>{false, true}));
    // A change made elsewhere (the menu, onboarding) acts too and moves the switch; writing the same
    // value again is no change.
    UserDefaults::standard().setBool(QStringLiteral("alwaysListening"), false);
    UserDefaults::standard().setBool(QStringLiteral("alwaysListening"), false);
    EXPECT_EQ(streamCalls, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(SettingsViewTest, PlainSwitchesAndPickersStoreTheirSettings)
{
    UserDefaults::standard().setInteger(QStringLiteral("retentionDays"), 45);
    SettingsView& screen = makeView();
    const struct {
        const char* key;
        bool initially;
    } switches[] = {{"showIndicatorMicLabel", false}, {"showIndicatorModeLabel", true},
                    {"enableSoundEffects", false}, {"saveAudioRecording", true}};
    for (const auto& entry : switches) {
        const QString key = QString::fromUtf8(entry.key);
        ToggleSwitch* toggle = screen.toggle(key);
        ASSERT_NE(toggle, nullptr) << entry.key;
        EXPECT_EQ(toggle->isChecked(), entry.initially) << entry.key;
        flip(toggle);
        EXPECT_EQ(UserDefaults::standard().object(key), QVariant(!entry.initially)) << entry.key;
    }

    // A retention the list does not offer selects nothing until the user picks one.
    QComboBox* retention = screen.retentionPicker();
    EXPECT_EQ(retention->currentIndex(), -1);
    EXPECT_EQ(retention->itemText(0), QStringLiteral("30 天"));
    retention->setCurrentIndex(1);
    Q_EMIT retention->activated(1);
    EXPECT_EQ(SettingsKeys::retentionDays.value(), 60);

    SegmentedPicker* volume = screen.systemVolumePicker();
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->segmentRect(2).center());
    EXPECT_EQ(SettingsKeys::systemVolumeMode.value(), QStringLiteral("mute"));

    click(screen.appearanceCards().at(2));
    EXPECT_EQ(SettingsKeys::appearanceMode.value(), QStringLiteral("深色"));
    EXPECT_FALSE(screen.appearanceCards().at(0)->isSelected());
    EXPECT_TRUE(screen.appearanceCards().at(2)->isSelected());
}

TEST_F(SettingsViewTest, LaunchAtLoginShowsWhatTheSystemHolds)
{
    loginItem.enabled = true;
    SettingsView& screen = makeView();
    ToggleSwitch* toggle = screen.launchAtLoginToggle();
    EXPECT_TRUE(toggle->isChecked());
    flip(toggle);
    EXPECT_EQ(loginItem.requests, QList<bool>{false});
    EXPECT_FALSE(toggle->isChecked());

    // A refused switch-on returns to off, without a message.
    loginItem.fails = true;
    flip(toggle);
    EXPECT_EQ(loginItem.requests, (QList<bool>{false, true}));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(screen.launchAtLoginEnabled());
    EXPECT_EQ(explanation(), nullptr);

    // Changed elsewhere while the tab was away: read again when it shows.
    screen.hide();
    loginItem.enabled = true;
    screen.show();
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(SettingsViewTest, PermissionButtonsExplainWhatHasNoSettingsPage)
{
    probe.setAccessibilityTrusted(false);
    probe.setScreenCaptureAllowed(false);
    probe.setHasSettingsPages(false);
    SettingsView& screen = makeView();
    const QList<PermissionRow*> rows = screen.permissionRows();

    click(rows[1]->grantButton());
    QMessageBox* box = explanation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), PermissionManager::accessibilityWithoutSettingsPageText());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(probe.requests().isEmpty());
    box->close();
    ASSERT_TRUE(test::waitUntil([&] { return explanation() == nullptr; }));

    click(rows[2]->grantButton());
    ASSERT_NE(explanation(), nullptr);
    EXPECT_EQ(explanation()->text(), PermissionManager::screenRecordingWithoutSettingsPageText());
    EXPECT_TRUE(probe.requests().isEmpty());
}

TEST_F(SettingsViewTest, PermissionButtonsAskWhereTheSystemHasAPage)
{
    probe.setAccessibilityTrusted(false);
    probe.setScreenCaptureAllowed(false);
    probe.setMicrophoneStatus(AuthorizationStatus::notDetermined);
    probe.setMicrophoneAnswer(true);
    SettingsView& screen = makeView();
    const QList<PermissionRow*> rows = screen.permissionRows();

    click(rows[0]->grantButton());
    ASSERT_TRUE(test::waitUntil([&] { return screen.micPermissionGranted(); }));
    EXPECT_TRUE(rows[0]->isGranted());
    click(rows[1]->grantButton());
    click(rows[2]->grantButton());
    EXPECT_EQ(probe.requests(), (QStringList{QStringLiteral("microphone"), QStringLiteral("accessibility"),
                                             QStringLiteral("screen"), QStringLiteral("settings")}));
    EXPECT_EQ(explanation(), nullptr);

    // Refused before: the microphone's page, no prompt.
    probe.setMicrophoneStatus(AuthorizationStatus::denied);
    screen.refreshPermissions();
    click(rows[0]->grantButton());
    EXPECT_EQ(probe.requests().last(), QStringLiteral("microphoneSettings"));
}

// The optional assistive technologies have a row of their own, with a caption saying what needs
// them; only its button turns them on, and the row shows it at once.
TEST_F(SettingsViewTest, TheAssistiveTechnologyRowTurnsThemOnOnlyWhenClicked)
{
    probe.setAssistiveTechnologyEnabled(false);
    SettingsView& screen = makeView();
    const QList<PermissionRow*> rows = screen.permissionRows();
    ASSERT_EQ(rows.size(), 4);
    PermissionRow* row = rows[3];
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("輔助技術（URL 綁定）"));
    ASSERT_NE(row->captionLabel(), nullptr);
    EXPECT_EQ(row->captionLabel()->text(), QStringLiteral("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器"));
    EXPECT_EQ(row->captionLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(row->isGranted());
    EXPECT_FALSE(screen.assistiveTechnologyGranted());
    // Polling never turns them on.
    clock->advance(SettingsView::permissionPollInterval * 3);
    EXPECT_TRUE(probe.requests().isEmpty());

    click(row->grantButton());
    EXPECT_EQ(probe.requests(), QStringList{QStringLiteral("assistiveTechnology")});
    EXPECT_TRUE(row->isGranted());
    EXPECT_TRUE(screen.assistiveTechnologyGranted());
    EXPECT_EQ(explanation(), nullptr);
    // The other rows keep what they showed.
    EXPECT_TRUE(rows[0]->isGranted());
    EXPECT_EQ(rows[1]->isGranted(), probe.isAccessibilityTrusted());

    // Its texts in the interface language.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en"));
    row->retranslate();
    EXPECT_EQ(row->titleLabel()->text(), QStringLiteral("Assistive technologies (URL bindings)"));
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("zh-TW"));
}

// The permissions section with assistive technologies off, in each interface language, light and
// dark: the optional row names them and says what needs them, translated and shown whole.
TEST_F(SettingsViewTest, RendersTheAssistiveTechnologyRowInEveryInterfaceLanguage)
{
    probe.setAssistiveTechnologyEnabled(false);
    for (const char* language : {"zh-TW", "en", "zh-CN", "ja", "ko"}) {
        UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QString::fromLatin1(language));
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            SettingsView& screen = makeWholeFormView(dark);
            const QList<PermissionRow*> rows = screen.permissionRows();
            ASSERT_EQ(rows.size(), 4);
            PermissionRow* row = rows.last();
            EXPECT_FALSE(row->isGranted());
            EXPECT_EQ(row->titleLabel()->text(), localized("輔助技術（URL 綁定）"));
            ASSERT_NE(row->captionLabel(), nullptr);
            EXPECT_EQ(row->captionLabel()->text(), localized("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器"));
            if (qstrcmp(language, "zh-TW") != 0) {
                EXPECT_NE(row->titleLabel()->text(), QStringLiteral("輔助技術（URL 綁定）")) << "no translation";
            }
            QWidget* section = row->parentWidget();
            EXPECT_EQ(test::textsThatDoNotFit(*section), QStringList{});
            EXPECT_FALSE(test::saveScreenshot(*section, QStringLiteral("settings-permissions-assistive-technology-%1-%2")
                                                            .arg(QString::fromLatin1(language),
                                                                 dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
            view.reset();
        }
    }
}

TEST_F(SettingsViewTest, AMicrophoneAnswerAfterTheScreenWentIsDropped)
{
    probe.setMicrophoneStatus(AuthorizationStatus::notDetermined);
    makeView();
    click(view->permissionRows()[0]->grantButton());
    view.reset();
    // The request finishes with no screen left; nothing is touched.
    ASSERT_TRUE(test::waitUntil([&] { return probe.microphoneAuthorizationStatus() == AuthorizationStatus::authorized; }));
    QCoreApplication::processEvents();
}

TEST_F(SettingsViewTest, ChoosingALanguageInTheSheetRelabelsTheScreenAtOnce)
{
    SettingsView& screen = makeView();
    EXPECT_EQ(screen.sectionTitles().first(), QStringLiteral("快捷鍵"));
    EXPECT_EQ(screen.languageValueLabel()->text(), QStringLiteral("繁體中文（台灣）"));
    click(screen.languageRow());
    LanguagePickerView* picker = screen.languagePicker();
    ASSERT_NE(picker, nullptr);
    LanguageRow* english = nullptr;
    for (LanguageRow* row : picker->rows()) {
        if (row->language().localeCode == QStringLiteral("en-US"))
            english = row;
    }
    ASSERT_NE(english, nullptr);
    click(english);
    ASSERT_TRUE(test::waitUntil([&] { return screen.languagePicker() == nullptr; }));
    EXPECT_EQ(SettingsKeys::speechLanguage.value(), QStringLiteral("en-US"));
    EXPECT_EQ(screen.languageValueLabel()->text(), QStringLiteral("English (US)"));
    const QStringList titles = screen.sectionTitles();
    EXPECT_EQ(titles.size(), 8);
    EXPECT_NE(titles.first(), QStringLiteral("快捷鍵"));
    EXPECT_EQ(screen.retentionPicker()->itemText(2), QStringLiteral("90 days"));
    EXPECT_EQ(screen.microphoneValueLabel()->text(), QStringLiteral("Automatic (Laptop Mic)"));
    // The shortcut recorder too.
    for (const QLabel* label : screen.hotkeyRecorder()->findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("錄製快捷鍵"));
    EXPECT_TRUE(screen.hotkeyRecorder()->isVisible());

    // A code outside the table shows as itself.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("xx-YY"));
    EXPECT_EQ(screen.languageValueLabel()->text(), QStringLiteral("xx-YY"));
}

TEST_F(SettingsViewTest, ARequiredUpdateClosesAnOpenSheet)
{
    SettingsView& screen = makeView();
    click(screen.microphoneRow());
    ASSERT_NE(screen.microphonePicker(), nullptr);
    EXPECT_TRUE(screen.microphonePicker()->isVisible());
    NotificationCenter::defaultCenter().post(NotificationNames::forceUpdateActivated);
    ASSERT_TRUE(test::waitUntil([&] { return screen.microphonePicker() == nullptr; }));

    click(screen.languageRow());
    ASSERT_NE(screen.languagePicker(), nullptr);
    NotificationCenter::defaultCenter().post(NotificationNames::forceUpdateActivated);
    ASSERT_TRUE(test::waitUntil([&] { return screen.languagePicker() == nullptr; }));
}

TEST_F(SettingsViewTest, RendersTheWholeFormInLightAndDark)
{
    UserDefaults::standard().setString(QStringLiteral("selectedAudioDeviceUID"), headset.uid);
    probe.setAccessibilityTrusted(false);
    probe.setScreenCaptureAllowed(false);
    probe.setAssistiveTechnologyEnabled(false);
    for (const bool dark : {false, true}) {
        makeWholeFormView(dark);
        EXPECT_FALSE(test::saveScreenshot(window, dark ? QStringLiteral("settings_form_dark")
                                                       : QStringLiteral("settings_form_light"))
                         .isEmpty());
        view.reset();
    }
    // The same in English.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en"));
    makeWholeFormView(false);
    EXPECT_FALSE(test::saveScreenshot(window, QStringLiteral("settings_form_light_en")).isEmpty());
    view.reset();
}

} // namespace
} // namespace vantu
