#pragma once

#include <QString>
#include <QVariantMap>

namespace vantu {

// Leaves a crash-reporting breadcrumb at level info for the audio code ("audio.auhal",
// "audio.hub", "audio.device", "audio.recording", "audio.preview").
void leaveAudioBreadcrumb(const QString& category, const QString& message, const QVariantMap& data = {});

} // namespace vantu
