#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantu {

// One application the desktop offers to start.
struct ApplicationEntry {
    // Its identifier, as the frontmost-application code reports it ("org.mozilla.firefox").
    QString bundleID;
    // The name the desktop shows for it, in the system language.
    QString name;
    // Its icon: a name in the icon theme, or an absolute file path; empty when it names none.
    QString icon;

    friend bool operator==(const ApplicationEntry&, const ApplicationEntry&) = default;
};

// The applications installed on this machine. Both calls are synchronous, read the disk afresh and
// are safe on any thread; neither reads or runs what an application would start.
class InstalledApplications {
public:
    virtual ~InstalledApplications();

    // Every installed application, one entry per identifier, in no particular order. Folders and
    // files that cannot be read are skipped.
    virtual QList<ApplicationEntry> applications() = 0;
    // The installed application with this identifier; absent when there is none. Looks at a few
    // files only, so that views may call it when they are built.
    virtual std::optional<ApplicationEntry> application(const QString& bundleID) = 0;

    // The process-wide list: the desktop's unless a test installed another.
    static InstalledApplications& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the desktop's. Tests.
    static void setShared(InstalledApplications* applications);
};

} // namespace vantu
