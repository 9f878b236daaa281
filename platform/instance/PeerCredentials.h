// The user at the other end of a local socket.
#pragma once

#include <sys/types.h>

namespace instance {

// Whether the peer of the connected local socket runs as this process's
// effective user (false when it cannot be told).
bool PeerIsSameUser(int socketDescriptor);

} // namespace instance
