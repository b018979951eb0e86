#include "Platform/Fake/FakeWorkspace.h"

namespace vantu {

std::optional<RunningApplication> FakeWorkspace::application(qint64 processID)
{
    for (const RunningApplication& app : std::as_const(m_applications)) {
        if (app.processID == processID)
            return app;
    }
    return std::nullopt;
}

QList<RunningApplication> FakeWorkspace::runningApplications(const QString& bundleID)
{
    QList<RunningApplication> result;
    for (const RunningApplication& app : std::as_const(m_applications)) {
        if (app.bundleID == bundleID)
            result.append(app);
    }
    return result;
}

} // namespace vantu
