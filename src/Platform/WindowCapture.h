#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace vantu {

// Takes one picture of a single window's own contents: windows that overlap it are never in it.
// Safe to call from any thread.
class WindowCapture {
public:
    struct Result {
        enum class Outcome { captured, windowNotFound, failed };
        Outcome outcome = Outcome::failed;
        QImage image;       // captured: the window's pixels, one pixel per point
        QString error;      // failed: what went wrong
    };

    virtual ~WindowCapture();

    virtual Result captureWindow(quint32 windowNumber) = 0;

    // The process-wide capture: the system's unless a test installed another.
    static WindowCapture& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(WindowCapture* capture);
};

} // namespace vantu
