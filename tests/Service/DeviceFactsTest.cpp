// The machine facts sent in the request headers: version parsing, the microphone name, and that
// no fact can break a header line.
#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Support/TestSupport.h"
#include "Platform/SystemInfo.h"
#include "Service/DeviceFacts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString text(const std::optional<SystemInfo::OSVersion>& v)
{
    if (!v)
        return QStringLiteral("none");
    return QStringLiteral("%1.%2.%3").arg(v->major).arg(v->minor).arg(v->patch);
}

TEST(DeviceFacts, OSVersionComesFromDebianVersionElseOSRelease)
{
    const struct {
        const char* debianVersion;
        const char* osRelease;
        const char* expected;
    } cases[] = {
        {"12.8\n", "VERSION_ID=\"12\"\n", "12.8.0"},
        {"12\n", "", "12.0.0"},
        {"11.2.1", "", "11.2.1"},
        {"bookworm/sid\n", "NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n", "22.4.0"},
        {"", "ID=debian\nVERSION_ID=12\n", "12.0.0"},
        {"", "VERSION_ID='39'\n", "39.0.0"},
        {"trixie/sid\n", "ID=debian\n", "none"},
        {"", "VERSION_ID=\"rolling\"\n", "none"},
        {"1.2.3.4", "", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(SystemInfo::parseOSVersion(QString::fromUtf8(c.debianVersion), QString::fromUtf8(c.osRelease))),
                  QString::fromUtf8(c.expected))
            << c.debianVersion << " | " << c.osRelease;
}

TEST(DeviceFacts, ThisMachineReportsThreeNumericComponents)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(DeviceFacts::osVersionString()).hasMatch())
        << DeviceFacts::osVersionString().toStdString();
    EXPECT_FALSE(DeviceFacts::hardwareModel().isEmpty());
    EXPECT_FALSE(DeviceFacts::cpuBrand().isEmpty());
    EXPECT_GE(DeviceFacts::physicalMemoryGB(), 0);
}

TEST(DeviceFacts, CPUBrandIsTheFirstModelName)
{
    EXPECT_EQ(SystemInfo::parseCPUBrand(QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                                       "model name\t: Intel(R) Core(TM)  i7 CPU\nflags\t: fpu\n"
                                                       "model name\t: second\n")),
              QStringLiteral("Intel(R) Core(TM) i7 CPU"));
    EXPECT_EQ(SystemInfo::parseCPUBrand(QStringLiteral("processor\t: 0\nBogoMIPS\t: 50.00\n")), std::nullopt);
}

TEST(DeviceFacts, ControlCharactersAreRemoved)
{
    EXPECT_EQ(DeviceFacts::withoutControlCharacters(QStringLiteral("USB Mic\r\nX-Injected: 1")),
              QStringLiteral("USB MicX-Injected: 1"));
    EXPECT_EQ(DeviceFacts::withoutControlCharacters(QString::fromUtf8("A\0B\tC\x7f" "D", 7) + QChar(0x85) + QChar(0x2028)),
              QStringLiteral("ABCD"));
    EXPECT_EQ(DeviceFacts::withoutControlCharacters(QStringLiteral("麥克風 (Pro)")), QStringLiteral("麥克風 (Pro)"));
}

TEST(DeviceFacts, MicrophoneNameFollowsDeviceChanges)
{
    // No source (nothing wired yet) and no input device both read "Unknown".
    DeviceFacts::setMicrophoneNameSource(nullptr);
    DeviceFacts::refreshCurrentMicName();
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("Unknown"));

    std::optional<QString> device;
    DeviceFacts::setMicrophoneNameSource([&] { return device; });
    DeviceFacts::refreshCurrentMicName();
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("Unknown"));

    DeviceFacts::startObservingMicChanges();
    device = QStringLiteral("Headset\nMic");
    // Until the device manager reports a change, the name stays.
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("Unknown"));
    NotificationCenter::defaultCenter().post(QStringLiteral("AudioDeviceManager.devicesDidChange"));
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("HeadsetMic"));

    device = QStringLiteral("\r\n");
    NotificationCenter::defaultCenter().post(QStringLiteral("AudioDeviceManager.devicesDidChange"));
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("Unknown"));
    DeviceFacts::setMicrophoneNameSource(nullptr);
}

TEST(DeviceFacts, MicrophoneNameIsTheAudioDeviceManagersEffectiveInput)
{
    FakeAudioHardware hardware;
    AudioHardware::setShared(&hardware);
    DeviceFacts::setMicrophoneNameSource(DeviceFacts::audioDeviceManagerSource());
    AudioDeviceManager::startListening();
    DeviceFacts::startObservingMicChanges();
    DeviceFacts::refreshCurrentMicName();
    EXPECT_EQ(DeviceFacts::currentMicName(), QStringLiteral("Unknown"));

    AudioHardwareDevice headset;
    headset.id = 7;
    headset.uid = QStringLiteral("usb-headset");
    headset.name = QStringLiteral("USB Headset\n");
    headset.hasInput = true;
    hardware.setDevices({headset});
    hardware.setDefaultInputDeviceId(7);
    EXPECT_TRUE(test::waitUntil([] { return DeviceFacts::currentMicName() == QStringLiteral("USB Headset"); }))
        << DeviceFacts::currentMicName().toStdString();

    hardware.setDefaultInputDeviceId(0);
    hardware.setDevices({});
    EXPECT_TRUE(test::waitUntil([] { return DeviceFacts::currentMicName() == QStringLiteral("Unknown"); }));
    DeviceFacts::setMicrophoneNameSource(nullptr);
    AudioHardware::setShared(nullptr);
}

} // namespace
