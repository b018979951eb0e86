#include "Platform/SecretStore.h"

#include "Platform/SystemPlatform.h"

namespace vantu {

SecretStore::~SecretStore() = default;

SecretStore& SecretStore::system()
{
    return SystemPlatform::secretStore();
}

} // namespace vantu
