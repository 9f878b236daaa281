// Peer user check of a local socket through SO_PEERCRED.
#include "platform/instance/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace instance {

bool PeerIsSameUser(int socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace instance
