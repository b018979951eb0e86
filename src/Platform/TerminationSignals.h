#pragma once

#include <functional>

namespace vantu {

// The operating system's requests to end the process (SIGINT from a terminal, SIGTERM from a
// session or a service manager), turned into an ordinary call on the GUI thread, so that quitting
// runs the same orderly path as the menu's quit. The handler only writes a byte to a pipe; the call
// happens when the event loop reads it.
namespace TerminationSignals {

// Installs the handlers once; `onTerminate` replaces any earlier one. Call on the GUI thread after
// the QCoreApplication exists.
void install(std::function<void()> onTerminate);

} // namespace TerminationSignals
} // namespace vantu
