#include "Platform/Linux/XkbKeyboardLayout.h"

#include "Foundation/Log.h"
#include "Platform/Linux/XkbKeyMapping.h"

#include <xcb/xcb.h>
// xcb's XKEYBOARD header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

VANTU_LOGGING_CATEGORY(lcKeyboardLayout, "KeyboardLayout")

namespace vantu {

struct XkbKeyboardLayout::Server {
    xcb_connection_t* connection = nullptr;
    xkb_context* context = nullptr;
    quint8 firstXkbEvent = 0;
    qint32 deviceID = -1;
    xkb_keymap* keymap = nullptr;
    XkbKeyMapping mapping;
    bool keymapStale = true;

    ~Server()
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        if (connection)
            xcb_disconnect(connection);
    }

    bool open()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            qCInfo(lcKeyboardLayout) << "no X server: keys have no layout characters";
            return false;
        }
        if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstXkbEvent,
                                         nullptr)) {
            qCWarning(lcKeyboardLayout) << "the X server has no usable XKEYBOARD extension";
            return false;
        }
        context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
        if (!context)
            return false;
        // The server announces a new keymap with these events; they are read at the next question.
        constexpr quint16 events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        constexpr quint16 mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
            | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
            | XCB_XKB_MAP_PART_KEY_BEHAVIORS | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events_details_t details{};
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES | XCB_XKB_NKN_DETAIL_DEVICE_ID;
        details.newKeyboardDetails = details.affectNewKeyboard;
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_xkb_select_events_aux_checked(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, 0,
                                                          mapParts, mapParts, &details));
        if (error) {
            qCWarning(lcKeyboardLayout) << "cannot follow keymap changes, X error" << error->error_code;
            std::free(error);
            return false;
        }
        return true;
    }

    bool isUsable() const { return connection && !xcb_connection_has_error(connection); }

    // Reads the events that arrived so far; an announced keymap makes the one held stale.
    void readEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == firstXkbEvent) {
                // Every XKB event carries its kind in the byte after the event code.
                const quint8 kind = reinterpret_cast<const quint8*>(event)[1];
                if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY)
                    keymapStale = true;
            }
            std::free(event);
        }
    }

    bool refreshKeymap()
    {
        if (!keymapStale)
            return keymap != nullptr;
        deviceID = xkb_x11_get_core_keyboard_device_id(connection);
        xkb_keymap* fresh = deviceID < 0 ? nullptr
                                         : xkb_x11_keymap_new_from_device(context, connection, deviceID,
                                                                          XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!fresh) {
            qCWarning(lcKeyboardLayout) << "cannot read the keymap of the X server";
            return false;
        }
        xkb_keymap_unref(keymap);
        keymap = fresh;
        mapping = XkbKeyMapping(keymap);
        keymapStale = false;
        return true;
    }
};

XkbKeyboardLayout::XkbKeyboardLayout() = default;
XkbKeyboardLayout::~XkbKeyboardLayout() = default;

XkbKeyboardLayout::Server* XkbKeyboardLayout::server()
{
    if (!m_connectTried) {
        m_connectTried = true;
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            auto opened = std::make_unique<Server>();
            if (opened->open())
                m_server = std::move(opened);
        }
    }
    if (m_server && !m_server->isUsable()) {
        qCWarning(lcKeyboardLayout) << "lost the connection to the X server";
        m_server.reset();
        // A server that comes back (or a connection the server closed) is asked again next time.
        m_connectTried = false;
    }
    return m_server.get();
}

std::optional<XkbKeyMapping> XkbKeyboardLayout::keyMapping()
{
    Server* x = serverWithKeymap();
    if (!x)
        return std::nullopt;
    return x->mapping;
}

void XkbKeyboardLayout::keymapChanged()
{
    if (m_server)
        m_server->keymapStale = true;
}

XkbKeyboardLayout::Server* XkbKeyboardLayout::serverWithKeymap()
{
    Server* x = server();
    if (!x)
        return nullptr;
    x->readEvents();
    return x->refreshKeymap() ? x : nullptr;
}

std::optional<QString> XkbKeyboardLayout::character(quint16 keyCode)
{
    Server* x = serverWithKeymap();
    if (!x)
        return std::nullopt;
    const std::optional<quint32> key = x->mapping.xkbKeycode(keyCode);
    if (!key)
        return std::nullopt;

    xkb_state* state = xkb_x11_state_new_from_device(x->keymap, x->connection, x->deviceID);
    if (!state)
        return std::nullopt;
    const xkb_layout_index_t group = xkb_state_key_get_layout(state, *key);
    xkb_state_unref(state);
    if (group == XKB_LAYOUT_INVALID)
        return std::nullopt;

    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(x->keymap, *key, group, 0, &symbols);
    QString text;
    for (int i = 0; i < count; ++i) {
        const char32_t codePoint = xkb_keysym_to_utf32(symbols[i]);
        if (codePoint != 0)
            text += QString::fromUcs4(&codePoint, 1);
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace vantu
