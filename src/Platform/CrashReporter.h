#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <optional>

namespace vantu {

// Crash and usage reporting: a trail of breadcrumbs, the signed-in user and captured errors, kept so
// that a report written when the process dies (or an error is captured) tells what led up to it.
// Every call is cheap and safe from any thread; nothing here blocks on the network.
class CrashReporter {
public:
    enum class Level { debug, info, warning, error, fatal };

    struct Breadcrumb {
        Level level = Level::info;
        QString category;       // "audio.hub", "update" …
        QString message;
        QVariantMap data;       // small key-value data (numbers, booleans, strings)
        QDateTime timestamp;    // set by addBreadcrumb() when left invalid
    };

    // The current user as the sign-in state knows it; either field may be absent.
    struct User {
        std::optional<QString> email;
        std::optional<QString> username;
        bool operator==(const User&) const = default;
    };

    struct CapturedError {
        QString type;           // the error's class name
        QString description;
        QString contextName;    // "audio"; empty for none
        QVariantMap context;    // {"component": "AudioStreamHub", "deviceID": 73}
    };

    struct Options {
        // The reporting service's address; empty (the default build) keeps reports on disk only.
        // The Linux reporter has no uploader yet: it keeps reports on disk either way.
        QString endpoint;
        bool enableAutoSessionTracking = true;
        bool enableAppHangTracking = true;
        bool enableCaptureFailedRequests = false;
        double tracesSampleRate = 0.1;
        // "ai.vantu.app@<version>"; absent leaves the release unset.
        std::optional<QString> releaseName;
    };

    // The breadcrumbs kept; older ones drop out.
    static constexpr int maximumBreadcrumbs = 100;

    virtual ~CrashReporter();

    // Starts reporting (once per process; later calls are ignored).
    virtual void start(const Options& options) = 0;
    virtual void addBreadcrumb(const Breadcrumb& breadcrumb) = 0;
    // Sets the current user, or clears it with std::nullopt.
    virtual void setUser(const std::optional<User>& user) = 0;
    virtual void capture(const CapturedError& error) = 0;

    // Convenience forms of the calls above.
    void addBreadcrumb(Level level, const QString& category, const QString& message,
                       const QVariantMap& data = {});
    // Captures `error` (its class name and description: VantuError::description(), else what()).
    void captureError(const std::exception& error, const QString& contextName = {},
                      const QVariantMap& context = {});

    // The options of this build: the endpoint from the compile definition
    // VANTU_CRASH_REPORT_ENDPOINT (none by default) and the release name "<bundle id>@<version>".
    static Options defaultOptions();

    static QString levelName(Level level);

    // The process's reporter: the one installed with setShared(), else the system's (reports on
    // disk under $XDG_DATA_HOME/<bundle id>/crash/), created on first use.
    static CrashReporter& shared();
    // Installs the reporter that shared() returns; nullptr restores the system's. Tests only.
    static void setShared(CrashReporter* reporter);

    // Fills Foundation's ErrorSink: every error handed to it (the failures of tasks nobody awaits)
    // is captured by the shared reporter, with the failing task's name as its context. Called once
    // at start-up.
    static void installErrorSink();
};

} // namespace vantu
