/*
 * Asks the kernel for the process, user and group behind a socket and compares the user with an
 * expected one.
 */
#include "platform/os/peer_credentials.h"

#include <sys/socket.h>

namespace vardex::platform::os {

std::optional<PeerCredentials> ReadPeerCredentials(int fd) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  // A shorter result would leave part of cred at zero, and uid 0 is root.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) {
    return std::nullopt;
  }
  return PeerCredentials{cred.pid, cred.uid, cred.gid};
}

bool PeerIsUser(int fd, uid_t expectedUid) {
  const std::optional<PeerCredentials> peer = ReadPeerCredentials(fd);
  return peer.has_value() && peer->uid == expectedUid;
}

}  // namespace vardex::platform::os
