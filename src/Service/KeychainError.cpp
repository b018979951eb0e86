#include "Service/KeychainError.h"

namespace vantu {

KeychainError::KeychainError(Kind kind, int status)
    : VantuError(QStringLiteral("Keychain save failed with status: %1").arg(status))
    , m_kind(kind)
    , m_status(status)
{
}

KeychainError KeychainError::saveFailed(int status)
{
    return KeychainError(Kind::saveFailed, status);
}

} // namespace vantu
