#include "Foundation/DetachedTask.h"

#include "Foundation/ErrorSink.h"
#include "Foundation/Log.h"
#include "Foundation/VantuError.h"

#include <exception>
#include <stdexcept>

VANTU_LOGGING_CATEGORY(lcTask, "Task")

namespace vantu {

namespace {

// Logs and reports the exception in flight. Only called inside a catch handler.
void reportCurrentException(const QString& name, LoggingCategoryFunction category, const char* what)
{
    const QLoggingCategory& logCategory = category ? category() : lcTask();
    const auto handle = [&](const std::exception& error) {
        qCCritical(logCategory).noquote() << QStringLiteral("Task %1 %2: %3").arg(name, QLatin1String(what), describe(error));
        ErrorSink::report(error, name);
    };
    try {
        throw;
    } catch (const std::exception& error) {
        handle(error);
    } catch (...) {
        handle(std::runtime_error("an exception of a type that is not std::exception"));
    }
}

} // namespace

QCoro::Task<void> supervised(QCoro::Task<void> task, std::function<void()> recovery, QString name,
                             LoggingCategoryFunction category)
{
    bool failed = false;
    try {
        co_await std::move(task);
    } catch (...) {
        failed = true;
        reportCurrentException(name, category, "failed");
    }
    if (!failed || !recovery)
        co_return;
    try {
        recovery();
    } catch (...) {
        reportCurrentException(name, category, "failed to recover");
    }
}

void runDetached(QCoro::Task<void> task, std::function<void()> recovery, QString name, LoggingCategoryFunction category)
{
    // The supervising coroutine catches everything, so dropping its own task loses nothing.
    (void)supervised(std::move(task), std::move(recovery), std::move(name), category);
}

} // namespace vantu
