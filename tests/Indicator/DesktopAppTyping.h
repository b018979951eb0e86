#pragma once

// Typing into the desktop test application while a floating window is shown, and reading back what
// reached it.
#include "Desktop/DesktopTestSupport.h"
#include "Platform/SyntheticKeyboard.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace vantu::test {

// The text of the application's focused line edit.
inline QString typedText(DesktopTestApp& app)
{
    return QString::fromUtf8(QByteArray::fromBase64(app.command(QStringLiteral("text")).toLatin1()));
}

// Presses and releases `key` through the synthetic keyboard, as the user would.
inline bool typeKey(Qt::Key key)
{
    SyntheticKeyboard& keyboard = SyntheticKeyboard::shared();
    return keyboard.postKey(key, Qt::NoModifier, true) && keyboard.postKey(key, Qt::NoModifier, false);
}

} // namespace vantu::test
