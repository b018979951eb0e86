#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <qcorotask.h>

namespace vantu {

// The log category of a detached task's failure; Foundation's own ("ai.vantu.app.Task") when absent.
using LoggingCategoryFunction = const QLoggingCategory& (*)();

// Runs `task` to its end with nobody awaiting it. QCoro keeps the exception of a task nobody awaits
// and drops it with the task, so every task that is started and not awaited goes through here:
// whatever it throws is caught (a non-standard exception too), logged at fault level under
// `category` with `name` ("Task processing failed: …"), handed to the ErrorSink with `name` as its
// origin, and then `recovery` runs, on the thread where the task ended (the GUI thread for the
// tasks of GUI objects), so that its owner leaves the state the task left half done. A recovery
// that throws is logged and reported in turn.
//
// The recovery runs even when the task's owner is gone: guard it (a QPointer) like any other
// deferred work.
void runDetached(QCoro::Task<void> task, std::function<void()> recovery = {}, QString name = QStringLiteral("task"),
                 LoggingCategoryFunction category = nullptr);

// The same for a task that is awaited all the same: the returned task ends when `task` and, after a
// failure, the recovery have ended, and never throws.
QCoro::Task<void> supervised(QCoro::Task<void> task, std::function<void()> recovery = {},
                             QString name = QStringLiteral("task"), LoggingCategoryFunction category = nullptr);

} // namespace vantu
