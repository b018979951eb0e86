#include "Foundation/ErrorSink.h"

#include "Foundation/Log.h"
#include "Foundation/VantuError.h"

#include <QMutex>

VANTU_LOGGING_CATEGORY(lcErrorSink, "ErrorSink")

namespace vantu {

namespace {

QMutex handlerMutex;
ErrorSink::Handler& installedHandler()
{
    static ErrorSink::Handler handler;
    return handler;
}

} // namespace

void ErrorSink::setHandler(Handler handler)
{
    QMutexLocker lock(&handlerMutex);
    installedHandler() = std::move(handler);
}

void ErrorSink::report(const std::exception& error, const QString& origin)
{
    Handler handler;
    {
        // Called outside the lock: a handler may report in turn, or replace itself.
        QMutexLocker lock(&handlerMutex);
        handler = installedHandler();
    }
    if (!handler)
        return;
    try {
        handler(error, origin);
    } catch (const std::exception& failure) {
        qCWarning(lcErrorSink).noquote()
            << QStringLiteral("Failed to report an error of %1: %2").arg(origin, describe(failure));
    } catch (...) {
        qCWarning(lcErrorSink).noquote() << QStringLiteral("Failed to report an error of %1").arg(origin);
    }
}

} // namespace vantu
