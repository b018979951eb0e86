#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/WindowCapture.h"

#include <QMutex>
#include <QSet>

namespace vantu {

// A window's own pixels through the Composite extension: the window is redirected (automatically,
// so the server still draws the screen) and its off-screen pixmap is read. A window is redirected
// on its first capture and stays so; that first time it is asked to repaint itself and given a
// moment to do so, as its off-screen copy starts with what the screen showed.
class XCompositeWindowCapture final : public WindowCapture {
public:
    static constexpr int firstRepaintWaitMs = 200;

    XCompositeWindowCapture();
    Result captureWindow(quint32 windowNumber) override;

private:
    QMutex m_mutex;
    X11Connection m_connection;
    bool m_hasComposite = false;
    QSet<quint32> m_redirected;
};

} // namespace vantu
