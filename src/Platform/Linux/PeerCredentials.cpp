#include "Platform/UrlSchemeHandoff.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace vantu {

std::optional<uint> localSocketPeerUid(qintptr socketDescriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return std::nullopt;
    return uint(credentials.uid);
}

uint currentUserId()
{
    return uint(getuid());
}

} // namespace vantu
