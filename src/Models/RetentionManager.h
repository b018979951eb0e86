#pragma once

#include <QtGlobal>

namespace vantu {

class ModelContext;

// Deletes history records older than the retention period, once per start-up.
namespace RetentionManager {

// Deletes every DictationRecord (whatever its owner, with its audio) whose timestamp is strictly
// earlier than now moved back by `retentionDays` calendar days (the same local clock time that
// many days earlier), saves, and logs. Below 1 day it does nothing. A day count too large for the
// calendar deletes nothing. Never fails outward; failures are logged.
void cleanup(ModelContext& context, qint64 retentionDays);

} // namespace RetentionManager
} // namespace vantu
