// The stored shortcut: its JSON data under "globalHotkeyShortcut", the dictionary form of an older
// release, the move of the oldest (Carbon) form, and the change notification.
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/KeyShortcut.h"
#include "KeyShortcutTestSupport.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

using namespace vantu::testFlags;

const KeyShortcut rightControlAlone{62, 0, {}};

class KeyShortcutStorageTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&layout);
        SettingsKeys::globalHotkeyShortcut.remove(defaults());
        SettingsKeys::legacyToggleRecordingShortcut.remove(defaults());
        NotificationCenter::defaultCenter().addObserver(NotificationNames::hotkeyShortcutChanged, &owner,
                                                        [this](const Notification&) { ++changes; });
    }
    void TearDown() override { KeyboardLayout::setShared(nullptr); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static QVariant stored() { return defaults().object(SettingsKeys::globalHotkeyShortcut.key()); }
    static QVariant legacy() { return defaults().object(SettingsKeys::legacyToggleRecordingShortcut.key()); }

    FakeKeyboardLayout layout;
    QObject owner;
    int changes = 0;
};

struct LoadCase {
    const char* name;
    QVariant stored;          // the value under "globalHotkeyShortcut" before load()
    KeyShortcut expected;
    int changes;              // notifications during load()
    bool rewrittenAsData;     // else the stored value stays as it was
};

TEST_F(KeyShortcutStorageTest, LoadReadsDataConvertsDictionariesAndOtherwiseFallsBackUntouched)
{
    const auto data = [](const char* json) { return QVariant(QByteArray(json)); };
    const QVariantMap dictionary{{"keyCode", 49}, {"modifiers", 524288}, {"modifierKeyCodes", QVariantList{58}}};
    QVariantMap incompleteDictionary = dictionary;
    incompleteDictionary.remove("modifiers");

    const LoadCase cases[] = {
        {"nothing stored", QVariant(), rightControlAlone, 0, false},
        {"Alt+Space", data(R"({"keyCode":49,"modifiers":524288,"modifierKeyCodes":[]})"), {49, option, {}}, 0, false},
        {"recorded modifier keys keep their order",
         data(R"({"modifierKeyCodes":[61,59],"keyCode":40,"modifiers":786432})"), {40, control | option, {61, 59}}, 0, false},
        {"whole numbers written with a fraction", data(R"({"keyCode":49.0,"modifiers":524288.0,"modifierKeyCodes":[58.0]})"),
         {49, option, {58}}, 0, false},
        {"the stored Fn of another platform", data(R"({"keyCode":63,"modifiers":0,"modifierKeyCodes":[]})"), {63, 0, {}}, 0, false},
        {"without modifierKeyCodes", data(R"({"keyCode":49,"modifiers":524288})"), rightControlAlone, 0, false},
        {"key code beyond 16 bits", data(R"({"keyCode":65536,"modifiers":0,"modifierKeyCodes":[]})"), rightControlAlone, 0, false},
        {"flags beyond 63 bits", data(R"({"keyCode":49,"modifiers":9223372036854775808,"modifierKeyCodes":[]})"),
         rightControlAlone, 0, false},
        {"negative flags", data(R"({"keyCode":49,"modifiers":-1,"modifierKeyCodes":[]})"), rightControlAlone, 0, false},
        {"fractional key code", data(R"({"keyCode":49.5,"modifiers":0,"modifierKeyCodes":[]})"), rightControlAlone, 0, false},
        {"key code as text", data(R"({"keyCode":"49","modifiers":0,"modifierKeyCodes":[]})"), rightControlAlone, 0, false},
        {"modifier key code as text", data(R"({"keyCode":49,"modifiers":0,"modifierKeyCodes":["58"]})"), rightControlAlone, 0, false},
        {"not JSON", data("garbage"), rightControlAlone, 0, false},
        {"a JSON array", data("[49,0,[]]"), rightControlAlone, 0, false},
        {"dictionary of an older release", dictionary, {49, option, {58}}, 1, true},
        {"incomplete dictionary", incompleteDictionary, rightControlAlone, 0, false},
        {"a string", QVariant(QStringLiteral(R"({"keyCode":49,"modifiers":0,"modifierKeyCodes":[]})")), rightControlAlone, 0, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::globalHotkeyShortcut.remove(defaults());
        if (c.stored.isValid())
            defaults().set(SettingsKeys::globalHotkeyShortcut.key(), c.stored);
        changes = 0;

        EXPECT_EQ(KeyShortcut::load(), c.expected);
        EXPECT_EQ(changes, c.changes);
        if (c.rewrittenAsData) {
            ASSERT_EQ(stored().typeId(), QMetaType::QByteArray);
            EXPECT_EQ(KeyShortcut::fromJSON(stored().toByteArray()), c.expected);
            changes = 0;
            EXPECT_EQ(KeyShortcut::load(), c.expected);
            EXPECT_EQ(changes, 0) << "the data form loads without another rewrite";
        } else {
            EXPECT_EQ(stored(), c.stored);
        }
    }
}

TEST_F(KeyShortcutStorageTest, SavedShortcutsLoadBackAsTheyWere)
{
    const KeyShortcut shortcuts[] = {
        {62, 0, {}},
        {63, 0, {}},
        {49, option, {58}},
        {40, control | option | shift | command, {59, 58, 60, 55}},
        {58, command | shift, {55, 56}},
        {65535, 0x800000 | option, {65535}},
        {0, 0x7fff'ffff'ffff'ffff, {}},
    };
    for (const KeyShortcut& shortcut : shortcuts) {
        SCOPED_TRACE(describe(shortcut));
        shortcut.save();
        ASSERT_EQ(stored().typeId(), QMetaType::QByteArray);
        const QJsonObject object = QJsonDocument::fromJson(stored().toByteArray()).object();
        EXPECT_EQ(object.keys(), (QStringList{"keyCode", "modifierKeyCodes", "modifiers"}));
        EXPECT_EQ(KeyShortcut::load(), shortcut);
    }
}

TEST_F(KeyShortcutStorageTest, SaveAnnouncesEveryTimeAlsoWhenTheBytesAreTheSameOrNothingIsStored)
{
    const KeyShortcut shortcut{49, option, {58}};
    shortcut.save();
    const QByteArray first = stored().toByteArray();
    shortcut.save();
    EXPECT_EQ(stored().toByteArray(), first);
    EXPECT_EQ(changes, 2);

    // Flags that JSON cannot carry: nothing is stored, the change is still announced.
    const KeyShortcut unwritable{49, quint64(1) << 63, {}};
    EXPECT_EQ(unwritable.toJSON(), std::nullopt);
    unwritable.save();
    EXPECT_EQ(stored().toByteArray(), first);
    EXPECT_EQ(changes, 3);
}

TEST_F(KeyShortcutStorageTest, EqualityCountsTheOrderOfRecordedModifierKeys)
{
    EXPECT_EQ((KeyShortcut{58, command | shift, {55, 56}}), (KeyShortcut{58, command | shift, {55, 56}}));
    EXPECT_NE((KeyShortcut{58, command | shift, {55, 56}}), (KeyShortcut{58, command | shift, {56, 55}}));
    EXPECT_NE((KeyShortcut{49, option, {58}}), (KeyShortcut{49, option, {}}));
    EXPECT_NE((KeyShortcut{49, option, {}}), (KeyShortcut{49, command, {}}));
}

TEST_F(KeyShortcutStorageTest, DefaultIsThePlatformsKeyAlone)
{
    EXPECT_EQ(KeyShortcut::defaultShortcut(), rightControlAlone);
    layout.setDefaultShortcutKeyCode(63);
    EXPECT_EQ(KeyShortcut::defaultShortcut(), (KeyShortcut{63, 0, {}}));
    EXPECT_EQ(KeyShortcut::load(), (KeyShortcut{63, 0, {}}));
    EXPECT_FALSE(stored().isValid()) << "the default is never written by load()";
}

struct MigrationCase {
    const char* name;
    QVariant legacy;                         // the value under "KeyboardShortcuts_toggleRecording"
    std::optional<KeyShortcut> migrated;     // none: nothing happens and the legacy value stays
};

TEST_F(KeyShortcutStorageTest, LegacyCarbonShortcutMovesOnceAndOnlyWhenComplete)
{
    const auto text = [](const char* json) { return QVariant(QString::fromUtf8(json)); };
    const MigrationCase cases[] = {
        {"Option+Space", text(R"({"carbonKeyCode":49,"carbonModifiers":2048})"), KeyShortcut{49, option, {}}},
        {"Command+Control", text(R"({"carbonKeyCode":40,"carbonModifiers":4352})"), KeyShortcut{40, command | control, {}}},
        {"Shift", text(R"({"carbonKeyCode":0,"carbonModifiers":512})"), KeyShortcut{0, shift, {}}},
        {"all four and bits that are no modifier", text(R"({"carbonKeyCode":12,"carbonModifiers":7937})"),
         KeyShortcut{12, command | shift | option | control, {}}},
        {"no modifiers, more members", text(R"({"carbonKeyCode":96,"carbonModifiers":0,"other":true})"), KeyShortcut{96, 0, {}}},
        {"largest key code", text(R"({"carbonKeyCode":65535,"carbonModifiers":0})"), KeyShortcut{65535, 0, {}}},
        {"without carbonModifiers", text(R"({"carbonKeyCode":49})"), std::nullopt},
        {"without carbonKeyCode", text(R"({"carbonModifiers":2048})"), std::nullopt},
        {"modifiers as text", text(R"({"carbonKeyCode":49,"carbonModifiers":"2048"})"), std::nullopt},
        {"fractional modifiers", text(R"({"carbonKeyCode":49,"carbonModifiers":2048.5})"), std::nullopt},
        {"key code as a Boolean", text(R"({"carbonKeyCode":true,"carbonModifiers":0})"), std::nullopt},
        {"key code beyond 16 bits", text(R"({"carbonKeyCode":65536,"carbonModifiers":2048})"), std::nullopt},
        {"negative key code", text(R"({"carbonKeyCode":-1,"carbonModifiers":2048})"), std::nullopt},
        {"not JSON", text("{carbonKeyCode:49"), std::nullopt},
        {"a JSON array", text("[49,2048]"), std::nullopt},
        {"nothing stored", QVariant(), std::nullopt},
    };
    for (const MigrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::globalHotkeyShortcut.remove(defaults());
        SettingsKeys::legacyToggleRecordingShortcut.remove(defaults());
        if (c.legacy.isValid())
            defaults().set(SettingsKeys::legacyToggleRecordingShortcut.key(), c.legacy);
        changes = 0;

        KeyShortcut::migrateLegacyShortcut();
        if (c.migrated) {
            EXPECT_EQ(KeyShortcut::load(), *c.migrated);
            EXPECT_FALSE(legacy().isValid());
            EXPECT_EQ(changes, 1);
        } else {
            EXPECT_FALSE(stored().isValid());
            EXPECT_EQ(legacy(), c.legacy);
            EXPECT_EQ(changes, 0);
        }
    }
}

TEST_F(KeyShortcutStorageTest, LegacyShortcutWaitsWhileAShortcutIsStored)
{
    // Also data that does not decode (only a new save may replace it), and the dictionary of a
    // release newer than the legacy form.
    const QVariant storedForms[] = {
        QByteArray(R"({"keyCode":49,"modifiers":0,"modifierKeyCodes":[]})"),
        QByteArray("garbage"),
        QVariantMap{{"keyCode", 49}, {"modifiers", 524288}, {"modifierKeyCodes", QVariantList{}}},
    };
    for (const QVariant& form : storedForms) {
        SCOPED_TRACE(form.typeName());
        defaults().set(SettingsKeys::globalHotkeyShortcut.key(), form);
        const QVariant oldForm(QStringLiteral(R"({"carbonKeyCode":12,"carbonModifiers":256})"));
        defaults().set(SettingsKeys::legacyToggleRecordingShortcut.key(), oldForm);
        changes = 0;

        KeyShortcut::migrateLegacyShortcut();
        EXPECT_EQ(stored(), form);
        EXPECT_EQ(legacy(), oldForm);
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(KeyShortcutStorageTest, ModifierKeysAreTheEightSideSpecificOnes)
{
    QList<quint16> modifierKeys;
    for (quint16 code = 0; code < 256; ++code) {
        if (KeyShortcut::isModifierKey(code))
            modifierKeys.append(code);
    }
    EXPECT_EQ(modifierKeys, (QList<quint16>{54, 55, 56, 58, 59, 60, 61, 62}));
}

} // namespace
