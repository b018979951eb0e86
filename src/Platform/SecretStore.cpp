#include "Platform/SecretStore.h"

namespace vantu {

SecretStore::~SecretStore() = default;

} // namespace vantu
