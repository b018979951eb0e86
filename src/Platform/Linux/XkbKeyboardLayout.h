#pragma once

#include "Platform/KeyboardLayout.h"
#include "Platform/Linux/XkbKeyMapping.h"

#include <memory>

namespace vantu {

// The X server's keyboard through libxkbcommon-x11, on a connection of its own opened at the first
// question. The keymap is fetched once and again after the server announces a new one (a layout
// switch, a new keyboard); the group in force is read at every question. Without an X server it
// answers nothing. The default shortcut key is the right Control key: Fn never reaches X clients
// on PC keyboards.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    XkbKeyboardLayout();
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    std::optional<QString> character(quint16 keyCode) override;
    quint16 defaultShortcutKeyCode() const override { return 62; }

    // The keys of the keymap in force; none without an X server.
    std::optional<XkbKeyMapping> keyMapping();
    // Forgets the keymap held, for a client that heard of a new one first: the next question
    // reads the server's.
    void keymapChanged();

private:
    struct Server;
    Server* server();
    // The server with its keymap brought up to date; null without either.
    Server* serverWithKeymap();

    std::unique_ptr<Server> m_server;
    bool m_connectTried = false;
};

} // namespace vantu
