#include "Dictation/ActiveApp.h"

#include "Dictation/BrowserURLDetector.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/DesktopQueue.h"
#include "Platform/Workspace.h"

#include <QCoreApplication>
#include <qcorofuture.h>

VANTU_LOGGING_CATEGORY(lcActiveApp, "ActiveApp")

namespace vantu {

namespace {

ActiveApp makeActiveApp(const RunningApplication& app)
{
    ActiveApp result;
    result.bundleID = app.bundleID;
    result.displayName = app.localizedName.isEmpty() ? app.bundleID : app.localizedName;
    return result;
}

} // namespace

std::optional<ActiveApp> ActiveApp::current()
{
    std::optional<ActiveApp> app = frontmost();
    if (app)
        app->browserURL = BrowserURLDetector::activeTabURL(app->bundleID);
    return app;
}

QCoro::Task<std::optional<ActiveApp>> ActiveApp::detectFrontmost()
{
    // Awaited first, read after: GCC 12 destroys a temporary twice in `T x = co_await future`.
    QFuture<std::optional<ActiveApp>> answer = DesktopQueue::shared().run([] { return frontmost(); });
    co_await answer;
    co_return answer.result();
}

QCoro::Task<std::optional<QString>> ActiveApp::detectBrowserURL(QString bundleID)
{
    QFuture<std::optional<QString>> answer = DesktopQueue::shared().run(
        [bundleID] { return BrowserURLDetector::activeTabURL(bundleID); });
    co_await answer;
    co_return answer.result();
}

QCoro::Task<std::optional<std::pair<quint32, QRect>>> ActiveApp::detectFrontmostWindowBounds(QString bundleID)
{
    QFuture<std::optional<std::pair<quint32, QRect>>> answer = DesktopQueue::shared().run(
        [bundleID] { return frontmostWindowBounds(bundleID); });
    co_await answer;
    co_return answer.result();
}

std::optional<ActiveApp> ActiveApp::frontmost()
{
    const qint64 ownProcess = QCoreApplication::applicationPid();
    Workspace& workspace = Workspace::shared();

    if (const auto front = workspace.frontmostApplication();
        front && front->processID != ownProcess && !front->bundleID.isEmpty())
        return makeActiveApp(*front);

    const auto windows = workspace.onScreenWindows();
    if (!windows) {
        qCWarning(lcActiveApp, "No frontmost app detected (_NET_CLIENT_LIST_STACKING unavailable)");
        return std::nullopt;
    }
    for (const WindowInfo& window : *windows) {
        if (window.ownerProcessID == ownProcess || window.ownerProcessID <= 0)
            continue;
        const auto app = workspace.application(window.ownerProcessID);
        if (app && !app->bundleID.isEmpty())
            return makeActiveApp(*app);
    }
    qCWarning(lcActiveApp, "No frontmost app detected");
    return std::nullopt;
}

void ActiveApp::recordScreenOCRUsage() const
{
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap counts = SettingsKeys::screenOCRAppUsageCount.value(defaults);
    const QVariant previous = counts.value(bundleID);
    const qint64 count = previous.canConvert<qint64>() ? previous.toLongLong() : 0;
    counts.insert(bundleID, QVariant::fromValue<qint64>(count + 1));
    SettingsKeys::screenOCRAppUsageCount.set(defaults, counts);

    QVariantMap names = SettingsKeys::screenOCRAppUsageNames.value(defaults);
    names.insert(bundleID, displayName);
    SettingsKeys::screenOCRAppUsageNames.set(defaults, names);
}

std::optional<std::pair<quint32, QRect>> ActiveApp::frontmostWindowBounds(const QString& bundleID)
{
    Workspace& workspace = Workspace::shared();
    const QList<RunningApplication> apps = workspace.runningApplications(bundleID);
    if (apps.isEmpty())
        return std::nullopt;
    const qint64 processID = apps.first().processID;
    const auto windows = workspace.onScreenWindows();
    if (!windows)
        return std::nullopt;
    for (const WindowInfo& window : *windows) {
        if (window.ownerProcessID == processID && window.bounds.width() > 50 && window.bounds.height() > 50)
            return std::make_pair(window.windowNumber, window.bounds);
    }
    return std::nullopt;
}

} // namespace vantu
