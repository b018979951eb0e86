#include "Audio/AUHALError.h"

namespace vantu {

namespace {

QString textOf(AUHALError::Kind kind)
{
    using Kind = AUHALError::Kind;
    switch (kind) {
    case Kind::instanceCreationFailed: return QStringLiteral("AUHAL instance creation failed: ");
    case Kind::enableInputFailed: return QStringLiteral("Failed to enable AUHAL input: ");
    case Kind::disableOutputFailed: return QStringLiteral("Failed to disable AUHAL output: ");
    case Kind::setDeviceFailed: return QStringLiteral("Failed to set AUHAL device: ");
    case Kind::getFormatFailed: return QStringLiteral("Failed to get AUHAL format: ");
    case Kind::setFormatFailed: return QStringLiteral("Failed to set AUHAL format: ");
    case Kind::setCallbackFailed: return QStringLiteral("Failed to set AUHAL callback: ");
    case Kind::initializeFailed: return QStringLiteral("AUHAL initialization failed: ");
    case Kind::startFailed: return QStringLiteral("AUHAL start failed: ");
    case Kind::componentNotFound: return QStringLiteral("AUHAL component not found");
    case Kind::invalidFormat: return QStringLiteral("Invalid native audio format");
    case Kind::notSetUp: return QStringLiteral("AUHAL not set up");
    }
    return {};
}

bool carriesStatus(AUHALError::Kind kind)
{
    return kind != AUHALError::Kind::componentNotFound && kind != AUHALError::Kind::invalidFormat
        && kind != AUHALError::Kind::notSetUp;
}

} // namespace

AUHALError::AUHALError(Kind kind, qint32 status)
    : m_kind(kind)
{
    if (carriesStatus(kind)) {
        m_status = status;
        setDescription(textOf(kind) + QString::number(status));
    } else {
        setDescription(textOf(kind));
    }
}

} // namespace vantu
