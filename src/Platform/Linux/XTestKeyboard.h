#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/SyntheticKeyboard.h"

#include <QList>

namespace vantu {

// Synthetic keys through the XTEST extension. A key with modifiers releases the modifier keys the
// user holds that are not wanted, presses the wanted ones that are not held, and on the key's
// release undoes both, so the target sees exactly the requested chord.
class XTestKeyboard final : public SyntheticKeyboard {
public:
    XTestKeyboard();

    bool postKey(Qt::Key key, Qt::KeyboardModifiers modifiers, bool keyDown) override;

private:
    X11Connection m_connection;
    bool m_hasXTest = false;
    QList<unsigned char> m_pressedForChord;   // modifier keys we pressed for the current chord
    QList<unsigned char> m_releasedForChord;  // the user's modifier keys we released for it
};

} // namespace vantu
