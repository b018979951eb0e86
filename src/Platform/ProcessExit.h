#pragma once

#include <QtGlobal>
#include <chrono>

namespace vantu {

// Waiting for another process to end (the copy that started this one during an update).
namespace ProcessExit {

// Blocks until the process `pid` has ended or `limit` has passed. True when it has ended (or never
// existed); false when it still runs after `limit`, or `pid` is not a usable process id.
bool waitFor(qint64 pid, std::chrono::milliseconds limit);

} // namespace ProcessExit
} // namespace vantu
