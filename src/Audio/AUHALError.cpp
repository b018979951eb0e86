#include "Audio/AUHALError.h"

namespace vantu {

namespace {

QString textOf(AUHALError::Kind kind)
{
    using Kind = AUHALError::Kind;
    switch (kind) {
    case Kind::instanceCreationFailed: return QStringLiteral("PulseAudio stream instance creation failed: ");
    case Kind::enableInputFailed: return QStringLiteral("Failed to enable PulseAudio stream input: ");
    case Kind::disableOutputFailed: return QStringLiteral("Failed to disable PulseAudio stream output: ");
    case Kind::setDeviceFailed: return QStringLiteral("Failed to set PulseAudio stream device: ");
    case Kind::getFormatFailed: return QStringLiteral("Failed to get PulseAudio stream format: ");
    case Kind::setFormatFailed: return QStringLiteral("Failed to set PulseAudio stream format: ");
    case Kind::setCallbackFailed: return QStringLiteral("Failed to set PulseAudio stream callback: ");
    case Kind::initializeFailed: return QStringLiteral("PulseAudio stream initialization failed: ");
    case Kind::startFailed: return QStringLiteral("PulseAudio stream start failed: ");
    case Kind::componentNotFound: return QStringLiteral("PulseAudio stream component not found");
    case Kind::invalidFormat: return QStringLiteral("Invalid native audio format");
    case Kind::notSetUp: return QStringLiteral("PulseAudio stream not set up");
    }
    return {};
}

bool carriesStatus(AUHALError::Kind kind)
{
    return kind != AUHALError::Kind::componentNotFound && kind != AUHALError::Kind::invalidFormat
        && kind != AUHALError::Kind::notSetUp;
}

} // namespace

AUHALError::AUHALError(Kind kind, qint32 status, const QString& statusText)
    : m_kind(kind)
{
    if (carriesStatus(kind)) {
        m_status = status;
        QString description = textOf(kind) + QString::number(status);
        if (!statusText.isEmpty())
            description += QStringLiteral(" (") + statusText + QLatin1Char(')');
        setDescription(description);
    } else {
        setDescription(textOf(kind));
    }
}

} // namespace vantu
