#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// The keychain store's error: a save the secret store did not accept.
class KeychainError : public VantuError {
public:
    enum class Kind { saveFailed };

    static KeychainError saveFailed(int status);

    Kind kind() const { return m_kind; }
    // The secret store's status of the failed write (see SecretStore::Status).
    int status() const { return m_status; }

private:
    KeychainError(Kind kind, int status);

    Kind m_kind;
    int m_status;
};

} // namespace vantu
