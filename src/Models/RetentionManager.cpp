#include "Models/RetentionManager.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"

VANTU_LOGGING_CATEGORY(lcRetention, "RetentionManager")

namespace vantu::RetentionManager {

namespace {

// The calendar's range ends long before qint64 days do; beyond this nothing can be that old.
constexpr qint64 maximumDays = 1'000'000;

} // namespace

void cleanup(ModelContext& context, qint64 retentionDays)
{
    if (retentionDays < 1)
        return;
    const QDateTime now = Clock::shared().now().toLocalTime();
    const QDateTime cutoff = retentionDays <= maximumDays ? now.addDays(-retentionDays) : QDateTime();
    try {
        if (cutoff.isValid() && cutoff < now)
            context.removeAll<DictationRecord>(Predicate::lessThan(QStringLiteral("timestamp"), cutoff));
    } catch (const PersistenceError& error) {
        qCWarning(lcRetention).noquote() << QStringLiteral("Retention cleanup failed: %1").arg(error.description());
        return;
    }
    try {
        context.save();
    } catch (const PersistenceError& error) {
        qCWarning(lcRetention).noquote() << QStringLiteral("Retention cleanup failed: %1").arg(error.description());
        return;
    }
    qCInfo(lcRetention).noquote() << QStringLiteral("Cleaned records older than %1 days").arg(retentionDays);
}

} // namespace vantu::RetentionManager
