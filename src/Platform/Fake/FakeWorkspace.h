#pragma once

#include "Platform/Workspace.h"

namespace vantu {

// A desktop made up by a test: applications, the frontmost one and the window list.
class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() override { return m_frontmost; }
    std::optional<QList<WindowInfo>> onScreenWindows() override { return m_windows; }
    std::optional<RunningApplication> application(qint64 processID) override;
    QList<RunningApplication> runningApplications(const QString& bundleID) override;

    // Applications in the desktop's order.
    void setApplications(QList<RunningApplication> applications) { m_applications = std::move(applications); }
    void setFrontmost(std::optional<RunningApplication> app) { m_frontmost = std::move(app); }
    // Front to back; nullopt: the list cannot be read.
    void setWindows(std::optional<QList<WindowInfo>> windows) { m_windows = std::move(windows); }

private:
    QList<RunningApplication> m_applications;
    std::optional<RunningApplication> m_frontmost;
    std::optional<QList<WindowInfo>> m_windows = QList<WindowInfo>{};
};

} // namespace vantu
