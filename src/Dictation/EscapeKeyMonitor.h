#pragma once

#include <functional>

namespace vantu {

// The Esc hook of the running global-hotkey monitor. While a handler is set, an Esc key-down
// without Shift, Control, Alt or Super runs it on the GUI thread and the key never reaches the
// focused application. GUI thread.
class EscapeKeyMonitor {
public:
    virtual ~EscapeKeyMonitor();

    // An empty function removes the handler.
    virtual void setOnEscPressed(std::function<void()> handler) = 0;
};

} // namespace vantu
