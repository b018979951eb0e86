// The microphone picker on the test PulseAudio server: its cards for the server's sources, the
// level of a paced source hearing speech, the record stream following a choice, and a saved source
// whose module goes away and comes back.
#include "Features/Settings/MicrophonePickerSheet.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Audio/SynthesizedAudio.h"
#include "AudioDevices/PulseTestServer.h"
#include "Features/Settings/AudioLevelBar.h"
#include "Features/Settings/MicrophoneCard.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSet>
#include <QTest>

namespace vantu {
namespace {

using test::PulseTestServer;

class MicrophonePickerPulseTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceID.key(),
                                   SettingsKeys::selectedAudioDeviceName.key(), SettingsKeys::alwaysListening.key()})
            UserDefaults::standard().remove(key);
        AudioDeviceManager::startListening();
        suffix = QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(dir.isValid());
        hub = std::make_unique<AudioStreamHub>();
        preview = std::make_unique<MicrophonePreview>(*hub);
        window.resize(700, 500);
    }
    void TearDown() override
    {
        sheet.reset();
        preview.reset();
        hub.reset();
        for (const QString& key : {SettingsKeys::selectedAudioDeviceUID.key(), SettingsKeys::selectedAudioDeviceName.key()})
            UserDefaults::standard().remove(key);
    }

    QString name(const QString& base) const { return base + QLatin1Char('_') + suffix; }

    // A source with `properties`, as the tests' microphones are made: a null sink to play into and
    // a source that records its monitor, paced by the sink (this server's null sources take no
    // properties). Waits until the device table lists it. Returns the source's module.
    int addSource(const QString& base, const QString& properties)
    {
        const QString feed = name(base + QStringLiteral("_feed"));
        if (!loadedFeeds.contains(feed)) {
            if (server.load(QStringLiteral("module-null-sink"),
                            {QStringLiteral("sink_name=") + feed, QStringLiteral("rate=48000"),
                             QStringLiteral("format=float32le"), QStringLiteral("channels=1")}) < 0)
                return -1;
            loadedFeeds.insert(feed);
        }
        const int module = server.load(QStringLiteral("module-remap-source"),
                                       {QStringLiteral("master=") + feed + QStringLiteral(".monitor"),
                                        QStringLiteral("source_name=") + name(base),
                                        QStringLiteral("source_properties=\"%1\"").arg(properties)});
        if (module < 0)
            return -1;
        return test::waitUntil([&] { return AudioDeviceManager::deviceID(name(base)).has_value(); }) ? module : -1;
    }
    quint32 device(const QString& base) const { return AudioDeviceManager::deviceID(name(base)).value_or(0); }

    // The settings screen's reload: every input, the saved one's identifier when present, the
    // default input's name.
    void reload()
    {
        state.setAudioDevices(AudioDeviceManager::inputDevices());
        const auto uid = AudioDeviceManager::selectedDeviceUID();
        state.setSelectedDeviceID(uid ? AudioDeviceManager::deviceID(*uid).value_or(0) : 0);
        state.setDefaultDeviceName(AudioDeviceManager::deviceName(AudioDeviceManager::defaultInputDeviceID()));
    }

    void openSheet()
    {
        sheet = std::make_unique<MicrophonePickerSheet>(*preview, state, [this] { reload(); }, &window);
        window.show();
        sheet->show();
    }

    // The card titled `title`, or null.
    MicrophoneCard* card(const QString& title) const
    {
        for (MicrophoneCard* candidate : sheet->cards()) {
            if (candidate->titleLabel()->text() == title)
                return candidate;
        }
        return nullptr;
    }
    int position(const QString& title) const
    {
        for (int i = 0; i < sheet->cards().size(); ++i) {
            if (sheet->cards()[i]->titleLabel()->text() == title)
                return i;
        }
        return -1;
    }

    // The server's index of a source, by name.
    static QString sourceIndex(const QString& sourceName)
    {
        for (const QString& line : PulseTestServer::pactl({"list", "short", "sources"}).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() > 1 && fields[1] == sourceName)
                return fields[0];
        }
        return {};
    }
    // How many record streams read the source.
    static int recordStreamsOn(const QString& sourceName)
    {
        const QString index = sourceIndex(sourceName);
        int count = 0;
        for (const QString& line :
             PulseTestServer::pactl({"list", "short", "source-outputs"}).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            if (!index.isEmpty() && fields.size() > 1 && fields[1] == index)
                ++count;
        }
        return count;
    }

    static void press(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    PulseTestServer server;
    QSet<QString> loadedFeeds;
    QString suffix;
    QTemporaryDir dir;
    QObject processes;
    std::unique_ptr<AudioStreamHub> hub;
    std::unique_ptr<MicrophonePreview> preview;
    AudioDeviceListState state;
    QWidget window;
    std::unique_ptr<MicrophonePickerSheet> sheet;
};

TEST_F(MicrophonePickerPulseTest, EachSourceIsACardInTheServersOrderWithItsKindAndNoMonitorIsListed)
{
    ASSERT_GE(server.load(QStringLiteral("module-null-sink"),
                          {QStringLiteral("sink_name=") + name(QStringLiteral("vantu_pick_speakers")),
                           QStringLiteral("sink_properties=\"device.description='Vantu Speakers %1'\"").arg(suffix)}),
              0);
    struct SourceCase {
        const char* base;
        const char* description;
        const char* properties;
        const char* label;
    };
    const SourceCase sources[] = {
        {"vantu_pick_usb", "Vantu USB Mic", "device.bus=usb", "外部麥克風"},
        {"vantu_pick_bt", "Vantu Headset", "device.bus=bluetooth", "藍牙麥克風"},
        {"vantu_pick_internal", "Vantu Internal Mic", "device.form_factor=internal", "內建麥克風"},
    };
    for (const SourceCase& c : sources) {
        ASSERT_GE(addSource(QString::fromUtf8(c.base), QStringLiteral("device.description='%1' %2")
                                                               .arg(QString::fromUtf8(c.description), QString::fromUtf8(c.properties))),
                  0)
            << c.base;
    }
    openSheet();
    int previous = 0;
    for (const SourceCase& c : sources) {
        SCOPED_TRACE(c.base);
        const int at = position(QString::fromUtf8(c.description));
        ASSERT_GT(at, previous) << "after the default card and the sources loaded before";
        EXPECT_EQ(sheet->cards()[at]->subtitleLabel()->text(), QString::fromUtf8(c.label));
        previous = at;
    }
    // Neither the speakers' monitor nor those of the sinks the sources record is a microphone.
    for (MicrophoneCard* each : sheet->cards()) {
        EXPECT_FALSE(each->titleLabel()->text().contains(QStringLiteral("Vantu Speakers"))) << each->titleLabel()->text().toStdString();
        EXPECT_FALSE(each->titleLabel()->text().startsWith(QStringLiteral("Monitor of"))) << each->titleLabel()->text().toStdString();
    }
    EXPECT_EQ(sheet->cards().size(), AudioDeviceManager::inputDevices().size() + 1);
}

TEST_F(MicrophonePickerPulseTest, AChoiceMovesThePreviewsRecordStreamAndTheChosenMeterFollowsSpeech)
{
    const QString feed = name(QStringLiteral("vantu_pick_paced_feed"));
    const QString paced = name(QStringLiteral("vantu_pick_paced"));
    const QString other = name(QStringLiteral("vantu_pick_other"));
    ASSERT_GE(addSource(QStringLiteral("vantu_pick_paced"), QStringLiteral("device.description='Vantu Paced Mic' device.bus=usb")), 0);
    ASSERT_GE(addSource(QStringLiteral("vantu_pick_other"), QStringLiteral("device.description='Vantu Other Mic' device.bus=usb")), 0);
    openSheet();

    ASSERT_NE(card(QStringLiteral("Vantu Other Mic")), nullptr);
    press(card(QStringLiteral("Vantu Other Mic")));
    EXPECT_TRUE(test::waitUntil([&] { return recordStreamsOn(other) == 1 && recordStreamsOn(paced) == 0; }));
    press(card(QStringLiteral("Vantu Paced Mic")));
    EXPECT_TRUE(test::waitUntil([&] { return recordStreamsOn(paced) == 1 && recordStreamsOn(other) == 0; }));
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), paced);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceName.key()), QStringLiteral("Vantu Paced Mic"));
    ASSERT_TRUE(sheet->isVisible());

    MicrophoneCard* chosen = card(QStringLiteral("Vantu Paced Mic"));
    ASSERT_TRUE(chosen->values().isSelected);
    AudioLevelBar* meter = chosen->levelBar();
    ASSERT_NE(meter, nullptr);
    const std::vector<float> words = test::speechSamples(QStringLiteral("Testing the microphone, one two three, can you hear me?"));
    ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
    const std::vector<float> speech = test::concatenated({test::roomSilence(12000, 1), test::withRoomNoise(words)});
    QProcess* player = PulseTestServer::play(feed, 48000, speech, dir, &processes);
    ASSERT_TRUE(player);
    float loudest = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        loudest = std::max(loudest, meter->level());
        return loudest > 0.4f;
    }, std::chrono::seconds(60))) << "the meter never rose with the speech; loudest " << loudest;
    EXPECT_EQ(meter->level(), preview->level());
    ASSERT_TRUE(test::waitUntil([&] { return player->state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    // The null sink's monitor is silent after the speech: the meter falls back to nothing.
    EXPECT_TRUE(test::waitUntil([&] { return meter->level() == 0.0f; }, std::chrono::seconds(30)));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(MicrophonePickerPulseTest, ASavedSourceWhoseModuleIsUnloadedIsGreyedUntilItIsLoadedAgain)
{
    const QString base = QStringLiteral("vantu_pick_dock");
    const QString properties = QStringLiteral("device.description='Vantu Dock Mic' device.bus=usb");
    int module = addSource(base, properties);
    ASSERT_GE(module, 0);
    openSheet();
    ASSERT_NE(card(QStringLiteral("Vantu Dock Mic")), nullptr);
    press(card(QStringLiteral("Vantu Dock Mic")));
    ASSERT_EQ(state.selectedDeviceID(), device(base));

    ASSERT_TRUE(server.unload(module));
    ASSERT_TRUE(test::waitUntil([&] {
        return !sheet->cards().isEmpty() && sheet->cards().last()->subtitleLabel()->text() == QStringLiteral("裝置未連線");
    }));
    MicrophoneCard* unplugged = sheet->cards().last();
    EXPECT_EQ(unplugged->titleLabel()->text(), QStringLiteral("Vantu Dock Mic"));
    EXPECT_FALSE(unplugged->isEnabled());
    EXPECT_EQ(unplugged->levelBar(), nullptr);
    EXPECT_EQ(position(QStringLiteral("Vantu Dock Mic")), sheet->cards().size() - 1) << "listed once, last";
    EXPECT_TRUE(sheet->cards().first()->values().isSelected);
    press(unplugged);
    EXPECT_EQ(state.selectedDeviceID(), 0u);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::selectedAudioDeviceUID.key()), name(base));

    // Loaded again: its own card is back, selected, and the greyed one is gone.
    module = addSource(base, properties);
    ASSERT_GE(module, 0);
    ASSERT_TRUE(test::waitUntil([&] {
        MicrophoneCard* back = card(QStringLiteral("Vantu Dock Mic"));
        return back && back->isEnabled() && back->values().isSelected;
    }));
    EXPECT_EQ(sheet->cards().last()->subtitleLabel()->text(), QStringLiteral("外部麥克風"));
    EXPECT_NE(card(QStringLiteral("Vantu Dock Mic"))->levelBar(), nullptr);

    // Without a stored name, an unloaded saved source has no card.
    UserDefaults::standard().remove(SettingsKeys::selectedAudioDeviceName.key());
    ASSERT_TRUE(server.unload(module));
    ASSERT_TRUE(test::waitUntil([&] { return state.selectedDeviceID() == 0; }));
    EXPECT_EQ(card(QStringLiteral("Vantu Dock Mic")), nullptr);
    EXPECT_TRUE(sheet->cards().first()->values().isSelected);
}

} // namespace
} // namespace vantu
