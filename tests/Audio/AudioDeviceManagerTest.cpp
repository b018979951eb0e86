// Device listing, the effective device, the stored choice and classification, on a fake audio
// system.
#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace vantu;

namespace {

AudioHardwareDevice device(quint32 id, const QString& uid, const QString& name, bool hasInput = true,
                           AudioTransport transport = AudioTransport::external)
{
    return AudioHardwareDevice{id, uid, name, hasInput, transport};
}

class AudioDeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioHardware::setShared(&hardware);
        CrashReporter::setShared(&reporter);
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceID.key(),
                                   SettingsKeys::selectedAudioDeviceName.key()})
            defaults().remove(key);
        hardware.setDevices({
            device(1, QStringLiteral("ci_sink.monitor"), QStringLiteral("Monitor of Null Output"), false),
            device(2, QStringLiteral("alsa_input.usb"), QStringLiteral("USB Mic")),
            device(3, QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in Mic"), true, AudioTransport::builtIn),
            device(4, QStringLiteral("nameless"), QString()),
        });
        hardware.setDefaultInputDeviceId(3);
    }
    void TearDown() override
    {
        AudioHardware::setShared(nullptr);
        CrashReporter::setShared(nullptr);
    }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static bool hasKey(const QString& key) { return defaults().hasStoredValue(key); }

    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
};

} // namespace

TEST_F(AudioDeviceManagerTest, ListsInputDevicesWithNamesAndMarksTheDefault)
{
    const QList<AudioDevice> expected{
        AudioDevice{2, QStringLiteral("USB Mic"), false},
        AudioDevice{3, QStringLiteral("Built-in Mic"), true},
    };
    EXPECT_EQ(AudioDeviceManager::inputDevices(), expected);
    EXPECT_EQ(AudioDeviceManager::defaultInputDeviceID(), 3u);
    EXPECT_EQ(AudioDeviceManager::deviceName(2), QStringLiteral("USB Mic"));
    EXPECT_FALSE(AudioDeviceManager::deviceName(99));
    EXPECT_EQ(AudioDeviceManager::deviceID(QStringLiteral("alsa_input.usb")), 2u);
    EXPECT_FALSE(AudioDeviceManager::deviceID(QStringLiteral("alsa_input")));
}

TEST_F(AudioDeviceManagerTest, StoredChoiceWinsWhileUsableAndFallsBackToTheDefaultOtherwise)
{
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 3u);

    AudioDeviceManager::selectDevice(2u);
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("USB Mic"));
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 2u);
    const auto selected = reporter.breadcrumbs(QStringLiteral("audio.device"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].message, QStringLiteral("Device selected: USB Mic (from: Built-in Mic)"));
    EXPECT_EQ(selected[0].data.value(QStringLiteral("uid")).toString(), QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(selected[0].data.value(QStringLiteral("isBluetooth")), QVariant(false));

    // Disconnected: the default is used, the stored keys stay.
    hardware.setDevices({device(3, QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in Mic"))});
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 3u);
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("USB Mic"));

    // A stored UID that names a monitor is not a usable input.
    defaults().setString(SettingsKeys::selectedAudioDeviceUID.key(), QStringLiteral("ci_sink.monitor"));
    hardware.setDevices({device(1, QStringLiteral("ci_sink.monitor"), QStringLiteral("Monitor"), false),
                         device(3, QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in Mic"))});
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 3u);

    hardware.setDefaultInputDeviceId(0);
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 0u);
}

TEST_F(AudioDeviceManagerTest, LegacyNumericChoiceIsMigratedOnceAndKeptWhileItsDeviceIsGone)
{
    defaults().setInteger(SettingsKeys::selectedAudioDeviceID.key(), 9);
    EXPECT_FALSE(AudioDeviceManager::selectedDeviceUID());
    EXPECT_TRUE(hasKey(SettingsKeys::selectedAudioDeviceID.key()));
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 3u);

    defaults().setInteger(SettingsKeys::selectedAudioDeviceID.key(), 2);
    EXPECT_EQ(AudioDeviceManager::selectedDeviceUID(), QStringLiteral("alsa_input.usb"));
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceID.key()));
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), QStringLiteral("alsa_input.usb"));
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("USB Mic"));

    // Once migrated, the UID key answers even after the device's number changed.
    hardware.setDevices({device(12, QStringLiteral("alsa_input.usb"), QStringLiteral("USB Mic"))});
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 12u);

    defaults().setInteger(SettingsKeys::selectedAudioDeviceID.key(), 0);
    defaults().remove(SettingsKeys::selectedAudioDeviceUID.key());
    EXPECT_FALSE(AudioDeviceManager::selectedDeviceUID());
}

TEST_F(AudioDeviceManagerTest, SelectingNoDeviceRemovesAllThreeKeys)
{
    AudioDeviceManager::selectDevice(2u);
    defaults().setInteger(SettingsKeys::selectedAudioDeviceID.key(), 2);
    AudioDeviceManager::selectDevice(std::nullopt);
    EXPECT_EQ(reporter.breadcrumbs().last().message, QStringLiteral("Reset to system default (from: USB Mic)"));
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceUID.key()));
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceID.key()));
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceName.key()));
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 3u);
}

TEST_F(AudioDeviceManagerTest, ChoosingADeviceWithoutUIDDropsThePreviousChoice)
{
    hardware.setDevices({device(2, QStringLiteral("alsa_input.usb"), QStringLiteral("USB Mic")),
                         device(3, QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in Mic")),
                         device(5, QString(), QStringLiteral("No UID"))});
    AudioDeviceManager::selectDevice(2u);
    ASSERT_EQ(AudioDeviceManager::effectiveInputDeviceID(), 2u);

    AudioDeviceManager::selectDevice(5u);
    EXPECT_EQ(defaults().integerForKey(SettingsKeys::selectedAudioDeviceID.key()), 5);
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceUID.key()));
    EXPECT_FALSE(hasKey(SettingsKeys::selectedAudioDeviceName.key()));
    EXPECT_NE(AudioDeviceManager::effectiveInputDeviceID(), 2u);
}

TEST_F(AudioDeviceManagerTest, ClassifiesBluetoothAndLabelsByTransport)
{
    const struct {
        AudioTransport transport;
        const char* name;
        bool bluetooth;
        const char* label;
    } cases[] = {
        {AudioTransport::bluetooth, "Headset", true, "藍牙麥克風"},
        {AudioTransport::bluetooth, "", true, "藍牙麥克風"},
        // Sources the sound server makes out of others are external, whatever their names say.
        {AudioTransport::aggregate, "Office BT Mic", false, "外部麥克風"},
        {AudioTransport::aggregate, "My AIRPODS Pro", false, "外部麥克風"},
        {AudioTransport::aggregate, "Sony WH-1000XM4", false, "外部麥克風"},
        {AudioTransport::aggregate, "Galaxy Buds2", false, "外部麥克風"},
        {AudioTransport::aggregate, "Studio Mixer", false, "外部麥克風"},
        {AudioTransport::aggregate, "Echo-Cancel Source", false, "外部麥克風"},
        {AudioTransport::aggregate, "", false, "外部麥克風"},
        {AudioTransport::builtIn, "Bluetooth-named built-in", false, "內建麥克風"},
        {AudioTransport::external, "BT USB", false, "外部麥克風"},
        {AudioTransport::unknown, "Beats", false, "外部麥克風"},
    };
    for (const auto& c : cases) {
        hardware.setDevices({device(8, QStringLiteral("dev"), QString::fromUtf8(c.name), true, c.transport)});
        EXPECT_EQ(AudioDeviceManager::isBluetooth(8), c.bluetooth) << c.name;
        EXPECT_EQ(AudioDeviceManager::deviceKindLabel(8), QString::fromUtf8(c.label)) << c.name;
    }
    EXPECT_FALSE(AudioDeviceManager::isBluetooth(99));
    EXPECT_EQ(AudioDeviceManager::deviceKindLabel(99), QStringLiteral("外部麥克風"));
}

TEST_F(AudioDeviceManagerTest, ChangesArriveAsOneNotificationOnTheGuiThread)
{
    AudioDeviceManager::startListening();
    EXPECT_EQ(hardware.startMonitoringCalls(), 1);
    AudioDeviceManager::startListening();
    EXPECT_EQ(hardware.startMonitoringCalls(), 1);

    QObject owner;
    int posts = 0;
    bool onGuiThread = true;
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, &owner,
                                                    [&](const Notification&) {
                                                        ++posts;
                                                        onGuiThread &= QThread::currentThread() == qApp->thread();
                                                    });
    hardware.setDevices({device(73, QStringLiteral("a"), QStringLiteral("A")), device(91, QStringLiteral("b"), QStringLiteral("B"))});
    EXPECT_EQ(posts, 0) << "posted asynchronously";
    ASSERT_TRUE(test::waitUntil([&] { return posts == 1; }));
    EXPECT_EQ(reporter.breadcrumbs().last().message, QStringLiteral("Device list changed"));
    EXPECT_EQ(reporter.breadcrumbs().last().data.value(QStringLiteral("devices")).toString(), QStringLiteral("A(73), B(91)"));
    hardware.setDefaultInputDeviceId(91);
    ASSERT_TRUE(test::waitUntil([&] { return posts == 2; }));
    EXPECT_EQ(reporter.breadcrumbs().last().message, QStringLiteral("Default input changed: B"));
    EXPECT_EQ(reporter.breadcrumbs().last().data.value(QStringLiteral("deviceID")).toUInt(), 91u);
    EXPECT_TRUE(onGuiThread);
}
