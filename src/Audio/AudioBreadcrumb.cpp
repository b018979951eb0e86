#include "Audio/AudioBreadcrumb.h"

#include "Foundation/Log.h"

VANTU_LOGGING_CATEGORY(lcAudioBreadcrumb, "Breadcrumb")

namespace vantu {

void leaveAudioBreadcrumb(const QString& category, const QString& message, const QVariantMap& data)
{
    // SEAM(CrashReporter): forward to the crash reporter's breadcrumb ring once it exists.
    qCDebug(lcAudioBreadcrumb).noquote() << category << message << data;
}

} // namespace vantu
