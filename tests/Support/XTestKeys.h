#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct _XDisplay;

namespace vantu::test {

// Presses and releases keys of the X server's keyboard by their XKB key names ("AC01", "RCTL",
// aliases included), through XTest on a connection of its own. Names pick the exact key: a helper
// that goes by keysym (xdotool) may choose another key for the same symbol, or add keys of its
// own. Every call returns once the server has processed it. Keys still held are released when
// the object goes.
class XTestKeys {
public:
    XTestKeys();
    ~XTestKeys();
    XTestKeys(const XTestKeys&) = delete;
    XTestKeys& operator=(const XTestKeys&) = delete;

    // False without an X server with XTEST and XKEYBOARD.
    bool isAvailable() const;
    // The X keycode of the key with this name; 0 when the keymap has none.
    int keycode(const QByteArray& name) const;

    bool press(const QByteArray& name);
    bool release(const QByteArray& name);
    // Presses the keys in order and releases them in reverse order.
    bool tap(const QList<QByteArray>& names);
    // Releases every key of the server's keyboard that is held.
    void releaseAll();

    // True while no client holds the keyboard (a grab, an open menu): keys then go by focus.
    bool keyboardIsFree();

private:
    bool send(const QByteArray& name, bool pressed);

    _XDisplay* m_display = nullptr;
    QList<QByteArray> m_names;  // indexed by X keycode
    QList<QPair<QByteArray, QByteArray>> m_aliases;
};

} // namespace vantu::test
