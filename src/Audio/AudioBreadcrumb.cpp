#include "Audio/AudioBreadcrumb.h"

#include "Platform/CrashReporter.h"

namespace vantu {

void leaveAudioBreadcrumb(const QString& category, const QString& message, const QVariantMap& data)
{
    CrashReporter::shared().addBreadcrumb(CrashReporter::Level::info, category, message, data);
}

} // namespace vantu
