// Key names from the X server's keyboard (Xvfb of scripts/test-services): characters of the layout
// in force, a layout switch, and the key table against the server's evdev keymap. The tests switch
// the server's layout with setxkbmap and set the layout it had before afterwards.
#include "Hotkeys/KeyShortcut.h"
#include "Platform/Linux/XkbKeyMapping.h"
#include "Platform/Linux/XkbKeyTable.h"
#include "Support/TestSupport.h"

#include <QProcess>
#include <QSet>

#include <xcb/xcb.h>
// xcb's XKEYBOARD header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>


using namespace vantu;

namespace {

// Runs a program to its end; its standard output when it succeeds.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The arguments that give the server its keymap again, from what `setxkbmap -query` reports.
std::optional<QStringList> currentKeymapArguments()
{
    const std::optional<QString> query = run(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    if (!query)
        return std::nullopt;
    QStringList arguments{QStringLiteral("-option"), QString()}; // options add up unless cleared
    for (const QString& line : query->split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (colon < 0 || value.isEmpty())
            continue;
        if (name == QLatin1String("options"))
            arguments << QStringLiteral("-option") << value;
        else if (QStringList{"rules", "model", "layout", "variant"}.contains(name))
            arguments << u'-' + name << value;
    }
    return arguments;
}

bool setLayout(const char* layout)
{
    return run(QStringLiteral("setxkbmap"), {QStringLiteral("-rules"), QStringLiteral("evdev"), QStringLiteral("-model"),
                                             QStringLiteral("pc105"), QStringLiteral("-layout"), QString::fromLatin1(layout)})
        .has_value();
}

// The server's keymap, read on a connection of the test's own.
struct ServerKeymap {
    xcb_connection_t* connection = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;

    ServerKeymap()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return;
        if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
            return;
        context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
        const qint32 device = xkb_x11_get_core_keyboard_device_id(connection);
        if (context && device >= 0)
            keymap = xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~ServerKeymap()
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        xcb_disconnect(connection);
    }
    ServerKeymap(const ServerKeymap&) = delete;
    ServerKeymap& operator=(const ServerKeymap&) = delete;

    // Locks the keyboard's group (layout), as a group-switch key would.
    bool lockGroup(quint8 group) const
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_xkb_latch_lock_state_checked(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0));
        free(error);
        return error == nullptr;
    }
};

class LayoutKeyNamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::hasEnvironment("DISPLAY")) {
            VANTU_SKIP_WITHOUT_SERVICE("DISPLAY is not set: this test needs the X server of scripts/test-services");
        }
        // The keymap as the other tests on this server know it, to give it back afterwards.
        const std::optional<QStringList> current = currentKeymapArguments();
        ASSERT_TRUE(current.has_value());
        restoreArguments = *current;
        ASSERT_TRUE(setLayout("us"));
    }
    void TearDown() override
    {
        if (!restoreArguments.isEmpty()) {
            EXPECT_TRUE(run(QStringLiteral("setxkbmap"), restoreArguments).has_value());
        }
    }

    QStringList restoreArguments;
};

TEST_F(LayoutKeyNamesTest, KeypadKeysAreNamedByTheCharacterTheyType)
{
    const struct {
        quint16 keyCode;
        const char* name;
    } cases[] = {{67, "*"}, {69, "+"}, {75, "/"}, {78, "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        QString name;
        // The layout follows the server's announcement of the "us" keymap.
        EXPECT_TRUE(test::waitUntil([&] { return (name = KeyShortcut::keyName(c.keyCode)) == QString::fromUtf8(c.name); }))
            << name.toStdString();
    }
}

TEST_F(LayoutKeyNamesTest, IsoKeyNamesTheCharacterOfTheLayoutSwitchedTo)
{
    const struct {
        const char* layout;
        const char* isoKey;   // key code 10, beside the left Shift
        const char* grave;    // key code 50 keeps its fixed name in every layout
    } cases[] = {{"us", "<", "`"}, {"gb", "\\", "`"}, {"de", "<", "`"}, {"us", "<", "`"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(setLayout(c.layout));
        QString name;
        EXPECT_TRUE(test::waitUntil([&] { return (name = KeyShortcut::keyName(10)) == QString::fromUtf8(c.isoKey); }))
            << name.toStdString();
        EXPECT_EQ(KeyShortcut::keyName(50), QString::fromUtf8(c.grave));
    }
}

TEST_F(LayoutKeyNamesTest, IsoKeyFollowsTheGroupInForceWithoutANewKeymap)
{
    ASSERT_TRUE(setLayout("us,gb"));
    const ServerKeymap server;
    ASSERT_NE(server.keymap, nullptr);
    const struct {
        quint8 group;
        const char* isoKey;
    } cases[] = {{0, "<"}, {1, "\\"}, {0, "<"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        ASSERT_TRUE(server.lockGroup(c.group));
        QString name;
        EXPECT_TRUE(test::waitUntil([&] { return (name = KeyShortcut::keyName(10)) == QString::fromUtf8(c.isoKey); }))
            << name.toStdString();
    }
}

TEST_F(LayoutKeyNamesTest, KeyTableMatchesTheServersEvdevKeymap)
{
    const ServerKeymap server;
    ASSERT_NE(server.keymap, nullptr);
    const XkbKeyMapping mapping(server.keymap);

    // Every key name of the table is a key of this keymap, each a different one.
    QSet<xkb_keycode_t> keycodes;
    QSet<quint16> codes;
    for (const XkbKeyTable::Entry& entry : XkbKeyTable::entries()) {
        SCOPED_TRACE(entry.xkbName);
        const xkb_keycode_t key = xkb_keymap_key_by_name(server.keymap, entry.xkbName);
        ASSERT_NE(key, XKB_KEYCODE_INVALID);
        EXPECT_FALSE(keycodes.contains(key));
        EXPECT_FALSE(codes.contains(entry.keyCode));
        keycodes.insert(key);
        codes.insert(entry.keyCode);
        EXPECT_EQ(XkbKeyTable::keyCode(entry.xkbName), entry.keyCode);
        EXPECT_EQ(XkbKeyTable::xkbName(entry.keyCode), QByteArray(entry.xkbName));
    }

    // Every named key other than Fn is exactly one X keycode, and that keycode is the key again.
    const xkb_keycode_t first = xkb_keymap_min_keycode(server.keymap);
    const xkb_keycode_t last = xkb_keymap_max_keycode(server.keymap);
    for (const quint16 code : KeyShortcut::keyNames().keys()) {
        if (code == 63)
            continue;
        SCOPED_TRACE(KeyShortcut::keyNames().value(code).toStdString());
        const std::optional<quint32> key = mapping.xkbKeycode(code);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(mapping.keyCode(*key), code);
        int keysWithCode = 0;
        for (xkb_keycode_t other = first; other <= last; ++other)
            keysWithCode += mapping.keyCode(other) == code ? 1 : 0;
        EXPECT_EQ(keysWithCode, 1);
    }

    // The wake-up key of PC keyboards is what stands for Fn.
    const xkb_keycode_t wakeUp = xkb_keymap_key_by_name(server.keymap, "I151");
    ASSERT_NE(wakeUp, XKB_KEYCODE_INVALID);
    EXPECT_EQ(mapping.keyCode(wakeUp), quint16(63));
    EXPECT_EQ(mapping.xkbKeycode(63), std::nullopt);
}

} // namespace
