#pragma once

#include <QString>
#include <QVariantMap>

namespace vantu {

// Leaves a crash-reporting breadcrumb (level info) for the audio code.
// SEAM(CrashReporter): until Platform's CrashReporter exists this only logs the breadcrumb at
// debug level; then it forwards to CrashReporter, and this is the one place that changes.
void leaveAudioBreadcrumb(const QString& category, const QString& message, const QVariantMap& data = {});

} // namespace vantu
