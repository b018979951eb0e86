// The settings screen of a fresh profile: nothing stored, the launch's registered defaults in
// force, in a French system locale (set for this test), so that the language row shows the
// locale's language rather than the built-in "zh-TW".
#include "Features/Settings/SettingsView.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Features/Settings/AppearanceCard.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/SpeechLanguage.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeLoginItem.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Support/TestSupport.h"
#include "Widgets/SegmentedPicker.h"
#include "Widgets/ToggleSwitch.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace vantu {
namespace {

TEST(SettingsViewFreshProfile, ShowsTheRegisteredDefaultsAndNoDockRow)
{
    test::ScopedTestClock clock;
    FakePermissionProbe probe;
    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
    PermissionProbe::setShared(&probe);
    AudioHardware::setShared(&hardware);
    CrashReporter::setShared(&reporter);
    UserDefaults& defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults.storedValues().isEmpty());
    const QString systemLanguage = SpeechLanguage::systemDefault().localeCode;
    ASSERT_EQ(systemLanguage, QStringLiteral("fr-FR"));
    defaults.registerDefaults(SettingsKeys::registeredDefaults(systemLanguage));

    for (const bool launchAtLogin : {false, true}) {
        FakeLoginItem loginItem;
        loginItem.enabled = launchAtLogin;
        AudioStreamHub hub;
        MicrophonePreview preview(hub, [] { return std::unique_ptr<Denoiser>(); });
        AudioDeviceListState devices;
        SettingsView::Neighbours neighbours;
        neighbours.loginItem = &loginItem;
        neighbours.applyAlwaysListening = [](bool) {};
        SettingsView view(preview, devices, std::move(neighbours));
        view.show();

        const QList<AppearanceCard*> cards = view.appearanceCards();
        ASSERT_EQ(cards.size(), 3);
        EXPECT_TRUE(cards[0]->isSelected());
        EXPECT_FALSE(cards[1]->isSelected());
        EXPECT_FALSE(cards[2]->isSelected());
        const struct {
            const char* key;
            bool on;
        } switches[] = {{"saveAudioRecording", true},     {"screenContextEnabled", true},
                        {"alwaysListening", false},       {"showIndicatorMicLabel", false},
                        {"showIndicatorModeLabel", true}, {"enableSoundEffects", true}};
        for (const auto& entry : switches) {
            ToggleSwitch* toggle = view.toggle(QString::fromUtf8(entry.key));
            ASSERT_NE(toggle, nullptr) << entry.key;
            EXPECT_EQ(toggle->isChecked(), entry.on) << entry.key;
        }
        EXPECT_EQ(view.retentionPicker()->currentData().toLongLong(), 90);
        EXPECT_EQ(view.systemVolumePicker()->selection(), QStringLiteral("low"));
        EXPECT_EQ(view.languageValueLabel()->text(), SpeechLanguage::find(systemLanguage).nativeName);
        EXPECT_EQ(view.launchAtLoginToggle()->isChecked(), launchAtLogin);

        // The Dock row is not there, and its setting keeps its value.
        EXPECT_EQ(view.toggle(QStringLiteral("showInDock")), nullptr);
        for (const QLabel* label : view.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(QStringLiteral("Dock"))) << label->text().toStdString();
        EXPECT_FALSE(SettingsKeys::showInDock.value());
        EXPECT_FALSE(SettingsKeys::showInDock.hasStoredValue(defaults));
    }
    // Showing the screen stores nothing.
    EXPECT_TRUE(defaults.storedValues().isEmpty());

    CrashReporter::setShared(nullptr);
    AudioHardware::setShared(nullptr);
    PermissionProbe::setShared(nullptr);
}

} // namespace
} // namespace vantu
