#include "XTestKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XKBstr.h>
#include <X11/extensions/XTest.h>

namespace vantu::test {

namespace {

QByteArray nameOf(const char* name)
{
    return QByteArray(name, qsizetype(qstrnlen(name, XkbKeyNameLength)));
}

} // namespace

XTestKeys::XTestKeys()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    XkbDescPtr keyboard = XkbGetMap(m_display, 0, XkbUseCoreKbd);
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor) || !keyboard
        || XkbGetNames(m_display, XkbKeyNamesMask | XkbKeyAliasesMask, keyboard) != Success) {
        if (keyboard)
            XkbFreeKeyboard(keyboard, 0, True);
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    m_names.resize(keyboard->max_key_code + 1);
    for (int key = keyboard->min_key_code; key <= keyboard->max_key_code; ++key)
        m_names[key] = nameOf(keyboard->names->keys[key].name);
    for (int i = 0; i < keyboard->names->num_key_aliases; ++i)
        m_aliases.append({nameOf(keyboard->names->key_aliases[i].alias), nameOf(keyboard->names->key_aliases[i].real)});
    XkbFreeKeyboard(keyboard, 0, True);
}

XTestKeys::~XTestKeys()
{
    if (m_display) {
        releaseAll();
        XCloseDisplay(m_display);
    }
}

bool XTestKeys::isAvailable() const
{
    return m_display != nullptr;
}

int XTestKeys::keycode(const QByteArray& name) const
{
    QByteArray real = name;
    for (const auto& [alias, target] : m_aliases) {
        if (alias == name)
            real = target;
    }
    const qsizetype key = m_names.indexOf(real);
    return key > 0 ? int(key) : 0;
}

bool XTestKeys::send(const QByteArray& name, bool pressed)
{
    const int key = keycode(name);
    if (!m_display || key == 0)
        return false;
    XTestFakeKeyEvent(m_display, unsigned(key), pressed ? True : False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XTestKeys::press(const QByteArray& name)
{
    return send(name, true);
}

bool XTestKeys::release(const QByteArray& name)
{
    return send(name, false);
}

bool XTestKeys::tap(const QList<QByteArray>& names)
{
    bool sent = true;
    for (const QByteArray& name : names)
        sent = press(name) && sent;
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        sent = release(*it) && sent;
    return sent;
}

void XTestKeys::releaseAll()
{
    if (!m_display)
        return;
    char keys[32];
    XQueryKeymap(m_display, keys);
    for (unsigned key = 8; key < 256; ++key) {
        if ((keys[key / 8] >> (key % 8)) & 1)
            XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    }
    XSync(m_display, False);
}

bool XTestKeys::keyboardIsFree()
{
    if (!m_display)
        return false;
    const int status = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status != GrabSuccess)
        return false;
    XUngrabKeyboard(m_display, CurrentTime);
    XSync(m_display, False);
    return true;
}

} // namespace vantu::test
