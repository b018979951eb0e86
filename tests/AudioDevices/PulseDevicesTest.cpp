// Input devices on a real PulseAudio server: listing, the stored choice, classification by the
// source's properties and change notifications. Each test loads its own sources.
#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "PulseTestServer.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace vantu;
using test::PulseTestServer;

namespace {

// A source loaded with these properties, and how it is classified.
struct SourceCase {
    const char* base;
    const char* properties;
    bool bluetooth;
    const char* label;
};

class PulseDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceID.key(),
                                   SettingsKeys::selectedAudioDeviceName.key()})
            UserDefaults::standard().remove(key);
        AudioDeviceManager::startListening();
        suffix = QString::number(QCoreApplication::applicationPid());
        originalDefaultSource = PulseTestServer::pactl({QStringLiteral("get-default-source")}).trimmed();
    }
    void TearDown() override
    {
        if (!originalDefaultSource.isEmpty())
            PulseTestServer::pactl({QStringLiteral("set-default-source"), originalDefaultSource});
    }

    QString name(const QString& base) const { return base + QLatin1Char('_') + suffix; }

    // A paced test source; waits until the device table lists it. Returns its device id (0: failed).
    quint32 addSource(const QString& base, const QString& properties)
    {
        const QString sink = name(base + QStringLiteral("_feed"));
        const QString source = name(base);
        if (server.loadPacedSource(sink, source, 48000, properties) < 0)
            return 0;
        test::waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); });
        return AudioDeviceManager::deviceID(source).value_or(0);
    }

    bool setDefaultSource(const QString& source)
    {
        if (PulseTestServer::pactl({QStringLiteral("set-default-source"), source}).isNull())
            return false;
        return test::waitUntil([&] {
            const auto id = AudioDeviceManager::deviceID(source);
            return id && AudioDeviceManager::defaultInputDeviceID() == *id;
        });
    }

    PulseTestServer server;
    QString suffix;
    QString originalDefaultSource;
};

} // namespace

TEST_F(PulseDevicesTest, ListsLoadedSourcesWithDescriptionsAndTheDefaultButNoMonitors)
{
    const quint32 a = addSource(QStringLiteral("vantu_list_a"), QStringLiteral("device.description='Vantu Mic A'"));
    const quint32 b = addSource(QStringLiteral("vantu_list_b"), QStringLiteral("device.description='Vantu Mic B'"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(setDefaultSource(name(QStringLiteral("vantu_list_b"))));

    const QList<AudioDevice> devices = AudioDeviceManager::inputDevices();
    EXPECT_TRUE(devices.contains(AudioDevice{a, QStringLiteral("Vantu Mic A"), false}));
    EXPECT_TRUE(devices.contains(AudioDevice{b, QStringLiteral("Vantu Mic B"), true}));
    int defaults = 0;
    for (const AudioDevice& device : devices) {
        defaults += device.isDefault ? 1 : 0;
        const QString uid = AudioDeviceManager::deviceUID(device.id).value_or(QString());
        EXPECT_FALSE(uid.endsWith(QStringLiteral(".monitor"))) << qPrintable(uid);
        EXPECT_FALSE(uid.contains(QStringLiteral("_feed"))) << "no sink is listed: " << qPrintable(uid);
    }
    EXPECT_EQ(defaults, 1);

    // A sink's monitor as the server's default source is no default input.
    ASSERT_FALSE(PulseTestServer::pactl({QStringLiteral("set-default-source"),
                                         name(QStringLiteral("vantu_list_a_feed")) + QStringLiteral(".monitor")})
                     .isNull());
    EXPECT_TRUE(test::waitUntil([] { return AudioDeviceManager::defaultInputDeviceID() == 0; }));
}

TEST_F(PulseDevicesTest, StoredChoiceIsEffectiveWhileLoadedAndTheDefaultAfterwards)
{
    const QString chosenName = name(QStringLiteral("vantu_choice"));
    const quint32 chosen = addSource(QStringLiteral("vantu_choice"), QStringLiteral("device.description='Chosen Mic'"));
    const quint32 other = addSource(QStringLiteral("vantu_other"), QStringLiteral("device.description='Other Mic'"));
    ASSERT_NE(chosen, 0u);
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(setDefaultSource(name(QStringLiteral("vantu_other"))));

    AudioDeviceManager::selectDevice(chosen);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), chosenName);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("Chosen Mic"));
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), chosen);

    // The source goes away: the default input is effective, the stored keys stay.
    const QString modules = PulseTestServer::pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
    int remapModule = -1;
    for (const QString& line : modules.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("source_name=") + chosenName + QLatin1Char(' ')) ||
            line.endsWith(QStringLiteral("source_name=") + chosenName))
            remapModule = line.section(QLatin1Char('\t'), 0, 0).toInt();
    }
    ASSERT_GE(remapModule, 0);
    ASSERT_TRUE(server.unload(remapModule));
    ASSERT_TRUE(test::waitUntil([&] { return !AudioDeviceManager::isAlive(chosen); }));
    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), other);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), chosenName);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("Chosen Mic"));

    AudioDeviceManager::selectDevice(std::nullopt);
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceUID.key()));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceID.key()));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceName.key()));
}

TEST_F(PulseDevicesTest, LegacyNumericChoiceIsMigratedToTheSourceName)
{
    const quint32 legacy = addSource(QStringLiteral("vantu_legacy"), QStringLiteral("device.description='Legacy Mic'"));
    ASSERT_NE(legacy, 0u);
    UserDefaults::standard().setInteger(SettingsKeys::selectedAudioDeviceID.key(), legacy);

    EXPECT_EQ(AudioDeviceManager::effectiveInputDeviceID(), legacy);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), name(QStringLiteral("vantu_legacy")));
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("Legacy Mic"));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(SettingsKeys::selectedAudioDeviceID.key()));
}

TEST_F(PulseDevicesTest, ClassifiesSourcesByTheirProperties)
{
    const SourceCase cases[] = {
        {"vantu_bt_bus", "device.description='Headset' device.bus=bluetooth", true, "藍牙麥克風"},
        {"vantu_bt_api", "device.description='Headset' device.api=bluez", true, "藍牙麥克風"},
        {"vantu_internal", "device.description='Internal Mic' device.form_factor=internal", false, "內建麥克風"},
        {"vantu_usb", "device.description='USB BT Mic' device.bus=usb", false, "外部麥克風"},
        // A virtual source on no bus is made by the server out of others: external, whatever its name.
        {"vantu_virtual_bt", "device.description='Office BT Mic'", false, "外部麥克風"},
        {"vantu_virtual", "device.description='Mixer'", false, "外部麥克風"},
        {"vantu_virtual_plain", "", false, "外部麥克風"},
    };
    for (const auto& c : cases) {
        const quint32 id = addSource(QString::fromUtf8(c.base), QString::fromUtf8(c.properties));
        ASSERT_NE(id, 0u) << c.base;
        EXPECT_EQ(AudioDeviceManager::isBluetooth(id), c.bluetooth) << c.base;
        EXPECT_EQ(AudioDeviceManager::deviceKindLabel(id), QString::fromUtf8(c.label)) << c.base;
    }
}

TEST_F(PulseDevicesTest, AnEchoCancelledSourceIsAnExternalMicrophoneUnlessItsPropertiesSayBluetooth)
{
    const quint32 microphone = addSource(QStringLiteral("vantu_ec_master"), QString());
    ASSERT_NE(microphone, 0u);
    const QString speakers = name(QStringLiteral("vantu_ec_speakers"));
    ASSERT_GE(server.load(QStringLiteral("module-null-sink"), {QStringLiteral("sink_name=") + speakers}), 0);
    const SourceCase cases[] = {
        {"vantu_ec", "", false, "外部麥克風"},
        {"vantu_ec_bt", "device.bus=bluetooth", true, "藍牙麥克風"},
    };
    for (const auto& c : cases) {
        const QString source = name(QString::fromUtf8(c.base));
        QStringList arguments{QStringLiteral("source_master=") + name(QStringLiteral("vantu_ec_master")),
                              QStringLiteral("sink_master=") + speakers, QStringLiteral("aec_method=null"),
                              QStringLiteral("source_name=") + source,
                              QStringLiteral("sink_name=") + source + QStringLiteral("_sink")};
        if (*c.properties)
            arguments.append(QStringLiteral("source_properties=\"%1\"").arg(QString::fromUtf8(c.properties)));
        ASSERT_GE(server.load(QStringLiteral("module-echo-cancel"), arguments), 0) << c.base;
        ASSERT_TRUE(test::waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); })) << c.base;
        const quint32 id = *AudioDeviceManager::deviceID(source);
        EXPECT_EQ(AudioDeviceManager::isBluetooth(id), c.bluetooth) << c.base;
        EXPECT_EQ(AudioDeviceManager::deviceKindLabel(id), QString::fromUtf8(c.label)) << c.base;
    }
}

TEST_F(PulseDevicesTest, ChangesArriveOnTheGuiThreadAfterLoadUnloadAndDefaultChange)
{
    QObject owner;
    int posts = 0;
    bool onGuiThread = true;
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, &owner,
                                                    [&](const Notification&) {
                                                        ++posts;
                                                        onGuiThread &= QThread::currentThread() == qApp->thread();
                                                    });
    const auto settle = [&] {
        // Let notifications of earlier changes arrive before counting the next one.
        test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
        posts = 0;
    };

    settle();
    const quint32 first = addSource(QStringLiteral("vantu_notify_a"), QStringLiteral("device.description='Notify A'"));
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(test::waitUntil([&] { return posts > 0; })) << "after a source was loaded";

    const quint32 second = addSource(QStringLiteral("vantu_notify_b"), QStringLiteral("device.description='Notify B'"));
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(setDefaultSource(name(QStringLiteral("vantu_notify_a"))));
    settle();
    ASSERT_FALSE(PulseTestServer::pactl({QStringLiteral("set-default-source"), name(QStringLiteral("vantu_notify_b"))}).isNull());
    EXPECT_TRUE(test::waitUntil([&] { return posts > 0; })) << "after the default source changed";
    EXPECT_EQ(AudioDeviceManager::defaultInputDeviceID(), second);

    settle();
    server.unloadAll();
    EXPECT_TRUE(test::waitUntil([&] { return posts > 0; })) << "after the sources were unloaded";
    EXPECT_TRUE(test::waitUntil([&] { return !AudioDeviceManager::isAlive(first); }));
    EXPECT_TRUE(onGuiThread);
}
