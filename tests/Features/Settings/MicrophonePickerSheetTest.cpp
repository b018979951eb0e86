// The microphone picker on a fake audio system: which cards it lists and which one is selected, the
// unplugged saved device, choosing a card (the stored choice, the stream moved, the sheet left
// open), the preview's start and stop, and the live level on the selected card.
#include "Features/Settings/MicrophonePickerSheet.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Features/Settings/AudioLevelBar.h"
#include "Features/Settings/MicrophoneCard.h"
#include "Features/Settings/SymbolButton.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <vector>

namespace vantu {
namespace {

constexpr quint32 usbMic = 7;
constexpr quint32 headset = 8;
constexpr quint32 laptopMic = 9;
constexpr quint32 dockMic = 12;

const AudioHardwareDevice usbDevice{usbMic, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"), true, AudioTransport::external};
const AudioHardwareDevice headsetDevice{headset, QStringLiteral("bt-headset"), QStringLiteral("Headset"), true,
                                       AudioTransport::bluetooth};
const AudioHardwareDevice laptopDevice{laptopMic, QStringLiteral("built-in"), QStringLiteral("Laptop Mic"), true,
                                      AudioTransport::builtIn};
const AudioHardwareDevice dockDevice{dockMic, QStringLiteral("dock-mic"), QStringLiteral("Dock Mic"), true,
                                    AudioTransport::external};
// A monitor of an output: never an input.
const AudioHardwareDevice speakerMonitor{20, QStringLiteral("speakers.monitor"), QStringLiteral("Monitor of Speakers"),
                                         false, AudioTransport::unknown};

class MicrophonePickerSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        AudioHardware::setShared(&hardware);
        CrashReporter::setShared(&reporter);
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceID.key(),
                                   SettingsKeys::selectedAudioDeviceName.key(), SettingsKeys::alwaysListening.key()})
            UserDefaults::standard().remove(key);
        AudioDeviceManager::startListening();
        hub = std::make_unique<AudioStreamHub>();
        // Buffers pass the noise processor unchanged: the level is the input's.
        preview = std::make_unique<MicrophonePreview>(*hub, [] { return std::unique_ptr<Denoiser>(); });
        window.resize(700, 500);
    }
    void TearDown() override
    {
        sheet.reset();
        preview.reset();
        hub.reset();
        AudioHardware::setShared(nullptr);
        CrashReporter::setShared(nullptr);
    }

    // What the settings screen's reload does: the input devices, the saved device's identifier when
    // it is present (else 0) and the default input's name.
    void reload()
    {
        ++reloads;
        previewRunningAtReload.push_back(preview->subscriberID().has_value());
        state.setAudioDevices(AudioDeviceManager::inputDevices());
        const auto uid = AudioDeviceManager::selectedDeviceUID();
        state.setSelectedDeviceID(uid ? AudioDeviceManager::deviceID(*uid).value_or(0) : 0);
        state.setDefaultDeviceName(AudioDeviceManager::deviceName(AudioDeviceManager::defaultInputDeviceID()));
    }

    MicrophonePickerSheet& openSheet()
    {
        sheet = std::make_unique<MicrophonePickerSheet>(*preview, state, [this] { reload(); }, &window);
        window.show();
        sheet->show();
        return *sheet;
    }

    // Saves `device` as the user's choice, as an earlier choice would have.
    static void storeChoice(const AudioHardwareDevice& device, bool withName = true)
    {
        UserDefaults::standard().setString(SettingsKeys::selectedAudioDeviceUID.key(), device.uid);
        if (withName)
            UserDefaults::standard().setString(SettingsKeys::selectedAudioDeviceName.key(), device.name);
    }

    QStringList titles() const
    {
        QStringList list;
        for (MicrophoneCard* card : sheet->cards())
            list << card->titleLabel()->text();
        return list;
    }
    QStringList subtitles() const
    {
        QStringList list;
        for (MicrophoneCard* card : sheet->cards())
            list << card->subtitleLabel()->text();
        return list;
    }
    // The positions of the selected cards and of the cards with a level meter.
    std::vector<int> selectedCards() const
    {
        std::vector<int> list;
        for (int i = 0; i < sheet->cards().size(); ++i) {
            if (sheet->cards()[i]->values().isSelected)
                list.push_back(i);
        }
        return list;
    }
    std::vector<int> metered() const
    {
        std::vector<int> list;
        for (int i = 0; i < sheet->cards().size(); ++i) {
            if (sheet->cards()[i]->levelBar() != nullptr)
                list.push_back(i);
        }
        return list;
    }

    static void press(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // One buffer of constant samples on `device`, handed out by the stream.
    bool feedConstant(float value, quint32 device)
    {
        hub->waitForPendingWork();
        const quint64 before = hub->deliveredBufferCount();
        const std::vector<float> samples(480, value);
        if (hardware.deliver(device, samples.data(), 480) == 0)
            return false;
        return test::waitUntil([&] { return hub->deliveredBufferCount() >= before + 1; });
    }

    test::ScopedTestClock clock;
    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
    std::unique_ptr<AudioStreamHub> hub;
    std::unique_ptr<MicrophonePreview> preview;
    AudioDeviceListState state;
    QWidget window;
    std::unique_ptr<MicrophonePickerSheet> sheet;
    int reloads = 0;
    std::vector<bool> previewRunningAtReload;
};

TEST_F(MicrophonePickerSheetTest, ListsTheDefaultThenEveryInputWithItsKindAndSelectsByIdentifier)
{
    struct ListCase {
        const char* name;
        QList<AudioHardwareDevice> devices;
        quint32 defaultInput;
        // The identifier the reload leaves selected; overrides the stored choice when set.
        std::optional<quint32> staleSelection;
        const AudioHardwareDevice* stored;
        QStringList titles;
        QStringList subtitles;
        int selected;
    };
    const ListCase cases[] = {
        {"NoDevices", {}, 0, std::nullopt, nullptr, {"自動檢測"}, {"使用系統預設麥克風"}, 0},
        {"DefaultChosen",
         {usbDevice, speakerMonitor, headsetDevice, laptopDevice},
         headset,
         std::nullopt,
         nullptr,
         {"自動檢測 (Headset)", "USB Mic", "Headset", "Laptop Mic"},
         {"使用系統預設麥克風", "外部麥克風", "藍牙麥克風", "內建麥克風"},
         0},
        {"DeviceChosen",
         {usbDevice, headsetDevice},
         usbMic,
         std::nullopt,
         &headsetDevice,
         {"自動檢測 (USB Mic)", "USB Mic", "Headset"},
         {"使用系統預設麥克風", "外部麥克風", "藍牙麥克風"},
         2},
        // An identifier that no listed device has selects the system default.
        {"UnlistedIdentifier",
         {usbDevice, headsetDevice},
         usbMic,
         laptopMic,
         nullptr,
         {"自動檢測 (USB Mic)", "USB Mic", "Headset"},
         {"使用系統預設麥克風", "外部麥克風", "藍牙麥克風"},
         0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().remove(SettingsKeys::selectedAudioDeviceUID.key());
        UserDefaults::standard().remove(SettingsKeys::selectedAudioDeviceName.key());
        hardware.setDevices(c.devices);
        hardware.setDefaultInputDeviceId(c.defaultInput);
        if (c.stored)
            storeChoice(*c.stored);
        openSheet();
        if (c.staleSelection)
            state.setSelectedDeviceID(*c.staleSelection);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(subtitles(), c.subtitles);
        EXPECT_EQ(selectedCards(), std::vector<int>{c.selected});
        EXPECT_EQ(metered(), std::vector<int>{c.selected}) << "the level shows on the selected card alone";
        EXPECT_EQ(sheet->cards()[c.selected]->symbolName(), QStringLiteral("checkmark.circle.fill"));
        EXPECT_EQ(sheet->width(), 420);
        sheet.reset();
    }
}

TEST_F(MicrophonePickerSheetTest, ShowingReloadsThenStartsThePreviewAndHidingStopsIt)
{
    hardware.setDevices({usbDevice});
    hardware.setDefaultInputDeviceId(usbMic);
    QObject observer;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, &observer,
                                                    [&](const Notification&) { ++posts; });
    QCoreApplication::processEvents(); // notifications of the set-up
    posts = 0;
    openSheet();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(previewRunningAtReload, std::vector<bool>{false}) << "the reload runs before the preview starts";
    EXPECT_TRUE(preview->subscriberID().has_value());

    // Every device change while shown reloads.
    hardware.setDevices({usbDevice, headsetDevice});
    ASSERT_TRUE(test::waitUntil([&] { return posts > 0; }));
    EXPECT_EQ(reloads, 1 + posts);
    EXPECT_EQ(titles().size(), 3);

    // Escape and a choice leave it open; the close button closes it.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    press(sheet->cards()[2]);
    // The stream's move runs off this thread; it must not meet the device change below, whose
    // failed open would wait for a retry on the test clock.
    hub->waitForPendingWork();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->closeButton()->cursor().shape(), Qt::PointingHandCursor);
    press(sheet->closeButton());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(preview->subscriberID().has_value());
    EXPECT_EQ(preview->level(), 0.0f);

    // Hidden, it no longer follows device changes: the change's notification, queued to this
    // thread, is delivered and reloads nothing.
    const int reloadsWhenHidden = reloads;
    posts = 0;
    hardware.setDevices({usbDevice});
    ASSERT_TRUE(test::waitUntil([&] { return posts > 0; }));
    EXPECT_EQ(reloads, reloadsWhenHidden);
}

TEST_F(MicrophonePickerSheetTest, ChoosingACardStoresItMovesTheStreamAndMovesTheSelection)
{
    hardware.setDevices({usbDevice, headsetDevice});
    hardware.setDefaultInputDeviceId(usbMic);
    openSheet();
    ASSERT_TRUE(test::waitUntil([&] { return hub->isRunning() && hub->currentDeviceID() == usbMic; }));

    QList<quint32> bindingWrites;
    QObject::connect(&state, &AudioDeviceListState::selectedDeviceIDChanged, &window,
                     [&] { bindingWrites << state.selectedDeviceID(); });
    press(sheet->cards()[2]);
    EXPECT_EQ(bindingWrites, QList<quint32>{headset});
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), QStringLiteral("bt-headset"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("Headset"));
    EXPECT_EQ(selectedCards(), std::vector<int>{2});
    EXPECT_EQ(metered(), std::vector<int>{2});
    EXPECT_EQ(sheet->cards()[0]->symbolName(), QStringLiteral("circle"));
    EXPECT_TRUE(test::waitUntil([&] { return hub->isRunning() && hub->currentDeviceID() == headset; }));
    EXPECT_TRUE(sheet->isVisible());

    // Back to the system default: the keys go.
    press(sheet->cards()[0]);
    EXPECT_EQ(bindingWrites, (QList<quint32>{headset, 0}));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceUID.key()));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceName.key()));
    EXPECT_EQ(selectedCards(), std::vector<int>{0});
    EXPECT_TRUE(test::waitUntil([&] { return hub->isRunning() && hub->currentDeviceID() == usbMic; }));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(MicrophonePickerSheetTest, AnUnpluggedSavedDeviceIsAGreyedLastCardUntilItComesBack)
{
    hardware.setDevices({usbDevice, headsetDevice});
    hardware.setDefaultInputDeviceId(usbMic);
    storeChoice(dockDevice);
    openSheet();
    ASSERT_EQ(titles(), (QStringList{"自動檢測 (USB Mic)", "USB Mic", "Headset", "Dock Mic"}));
    MicrophoneCard* unplugged = sheet->cards().last();
    EXPECT_EQ(unplugged->subtitleLabel()->text(), QStringLiteral("裝置未連線"));
    EXPECT_FALSE(unplugged->isEnabled());
    EXPECT_EQ(unplugged->levelBar(), nullptr);
    EXPECT_FALSE(unplugged->values().isSelected);
    EXPECT_EQ(unplugged->titleLabel()->palette().color(QPalette::WindowText), Theme::tertiary(unplugged->palette()));
    EXPECT_EQ(unplugged->subtitleLabel()->palette().color(QPalette::WindowText), Theme::quaternary(unplugged->palette()));
    EXPECT_EQ(selectedCards(), std::vector<int>{0});

    press(unplugged);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), QStringLiteral("dock-mic"));
    EXPECT_EQ(state.selectedDeviceID(), 0u);
    EXPECT_EQ(selectedCards(), std::vector<int>{0});

    // Plugged in again: the change notification reloads, the device is listed and selected.
    hardware.setDevices({usbDevice, headsetDevice, dockDevice});
    ASSERT_TRUE(test::waitUntil([&] { return titles().size() == 4 && sheet->cards().last()->isEnabled(); }));
    EXPECT_EQ(titles(), (QStringList{"自動檢測 (USB Mic)", "USB Mic", "Headset", "Dock Mic"}));
    EXPECT_EQ(subtitles().last(), QStringLiteral("外部麥克風"));
    EXPECT_EQ(selectedCards(), std::vector<int>{3});
    EXPECT_EQ(metered(), std::vector<int>{3});
}

TEST_F(MicrophonePickerSheetTest, AnUnpluggedSavedDeviceWithoutAStoredNameHasNoCard)
{
    hardware.setDevices({usbDevice});
    hardware.setDefaultInputDeviceId(usbMic);
    storeChoice(dockDevice, false);
    openSheet();
    EXPECT_EQ(titles(), (QStringList{"自動檢測 (USB Mic)", "USB Mic"}));
    EXPECT_EQ(selectedCards(), std::vector<int>{0});
}

TEST_F(MicrophonePickerSheetTest, TheSelectedCardsMeterFollowsThePreviewsLevel)
{
    hardware.setDevices({usbDevice, headsetDevice});
    hardware.setDefaultInputDeviceId(usbMic);
    openSheet();
    press(sheet->cards()[2]);
    ASSERT_TRUE(test::waitUntil([&] { return hub->isRunning() && hub->currentDeviceID() == headset; }));
    ASSERT_TRUE(feedConstant(0.1f, headset)); // -20 dB: level 0.75, of which the first update shows 70 %
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.5f; }));
    AudioLevelBar* meter = sheet->cards()[2]->levelBar();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->level(), preview->level());
    ASSERT_TRUE(test::waitUntil([&] { return !meter->isAnimating(); }));
    EXPECT_EQ(meter->shownFills().value(0), 1.0f);

    for (int i = 0; i < 20 && preview->level() > 0; ++i) {
        clock->advance(std::chrono::milliseconds(70));
        ASSERT_TRUE(feedConstant(0.0f, headset));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() == 0.0f; }));
    EXPECT_EQ(meter->level(), 0.0f);
}

TEST_F(MicrophonePickerSheetTest, RendersThreeDevicesAndAnUnpluggedOneInLightAndDark)
{
    hardware.setDevices({laptopDevice, usbDevice, headsetDevice});
    hardware.setDefaultInputDeviceId(laptopMic);
    storeChoice(dockDevice);
    for (const bool dark : {false, true}) {
        window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        MicrophonePickerSheet& shown = openSheet();
        shown.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        ASSERT_TRUE(feedConstant(0.06f, laptopMic));
        ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.4f; }));
        AudioLevelBar* meter = shown.cards()[0]->levelBar();
        ASSERT_NE(meter, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return !meter->isAnimating(); }));
        ASSERT_EQ(shown.cards().size(), 5);
        // The sheet grows with its cards: each card lies below the one before it, and the last
        // one 20 pixels above the bottom edge.
        int previousBottom = shown.descriptionLabel()->geometry().bottom();
        for (MicrophoneCard* card : shown.cards()) {
            EXPECT_TRUE(card->isVisible());
            EXPECT_GE(card->height(), card->sizeHint().height());
            EXPECT_GT(card->geometry().top(), previousBottom);
            previousBottom = card->geometry().bottom();
        }
        EXPECT_EQ(shown.height() - 1 - previousBottom, 20);
        EXPECT_EQ(shown.width(), 420);
        EXPECT_FALSE(test::saveScreenshot(shown, dark ? QStringLiteral("settings-microphone-picker-dark")
                                                       : QStringLiteral("settings-microphone-picker-light"))
                         .isEmpty());
        sheet.reset();
    }
}

} // namespace
} // namespace vantu
