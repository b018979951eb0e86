#include "Platform/CrashReporter.h"

#include "Foundation/AppInfo.h"
#include "Foundation/ErrorSink.h"
#include "Foundation/VantuError.h"
#include "Platform/SystemPlatform.h"

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#ifndef VANTU_CRASH_REPORT_ENDPOINT
#define VANTU_CRASH_REPORT_ENDPOINT ""
#endif

namespace vantu {

namespace {
std::atomic<CrashReporter*> installedReporter{nullptr};

QString className(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}
} // namespace

CrashReporter::~CrashReporter() = default;

void CrashReporter::addBreadcrumb(Level level, const QString& category, const QString& message,
                                  const QVariantMap& data)
{
    addBreadcrumb(Breadcrumb{level, category, message, data, {}});
}

void CrashReporter::captureError(const std::exception& error, const QString& contextName,
                                 const QVariantMap& context)
{
    CapturedError captured;
    captured.type = className(error);
    captured.description = describe(error);
    captured.contextName = contextName;
    captured.context = context;
    capture(captured);
}

CrashReporter::Options CrashReporter::defaultOptions()
{
    Options options;
    options.endpoint = QStringLiteral(VANTU_CRASH_REPORT_ENDPOINT);
    options.releaseName = AppInfo::releaseName();
    return options;
}

QString CrashReporter::levelName(Level level)
{
    switch (level) {
    case Level::debug:
        return QStringLiteral("debug");
    case Level::info:
        return QStringLiteral("info");
    case Level::warning:
        return QStringLiteral("warning");
    case Level::error:
        return QStringLiteral("error");
    case Level::fatal:
        return QStringLiteral("fatal");
    }
    return QStringLiteral("info");
}

CrashReporter& CrashReporter::shared()
{
    if (CrashReporter* installed = installedReporter.load())
        return *installed;
    return SystemPlatform::crashReporter();
}

void CrashReporter::setShared(CrashReporter* reporter)
{
    installedReporter.store(reporter);
}

void CrashReporter::installErrorSink()
{
    ErrorSink::setHandler([](const std::exception& error, const QString& origin) {
        shared().captureError(error, QStringLiteral("task"), {{QStringLiteral("name"), origin}});
    });
}

} // namespace vantu
