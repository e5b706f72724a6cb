// Who is at the other end of a connected UNIX-domain socket, as the kernel recorded it when the
// connection was made (SO_PEERCRED): it cannot be forged by the peer.
#pragma once

#include <sys/types.h>

#include <optional>

namespace vardex::platform::os {

struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// nullopt when fd is not a connected UNIX-domain socket.
std::optional<PeerCredentials> ReadPeerCredentials(int fd);

// True only when the peer's credentials can be read and its user is `expectedUid`.
bool PeerIsUser(int fd, uid_t expectedUid);

}  // namespace vardex::platform::os
