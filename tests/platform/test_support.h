// Temporary folders, file writing and socket pairs for the HID backend tests.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/unique_fd.h"
#include "support/temp_folder.h"

namespace vardex::platform::testing {

using TempDir = vardex::testing::TempFolder;

inline void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  WriteFile(file, std::vector<uint8_t>(text.begin(), text.end()));
}

// Both ends of a SOCK_SEQPACKET pair: one message per report, like a hidraw node.
inline std::pair<os::UniqueFd, os::UniqueFd> SeqpacketPair() {
  int fds[2] = {-1, -1};
  ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds);
  return {os::UniqueFd(fds[0]), os::UniqueFd(fds[1])};
}

inline void SendMessage(int fd, const std::vector<uint8_t>& bytes) {
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// One message, waiting for it; empty on end of stream or error.
inline std::vector<uint8_t> ReceiveMessage(int fd) {
  std::vector<uint8_t> bytes(8192);
  const ssize_t n = ::recv(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

// Sends filler messages from fd until the peer's queue is full; returns how many went.
inline size_t FillUntilFull(int fd, const std::vector<uint8_t>& filler) {
  size_t sent = 0;
  while (sent < 100000 &&
         ::send(fd, filler.data(), filler.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
    ++sent;
  }
  return sent;
}

}  // namespace vardex::platform::testing
