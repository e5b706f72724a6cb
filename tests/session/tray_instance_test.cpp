// The reload request that command-line tools send to this user's running tray utility: nobody
// there, a socket left by a crashed instance, and a listener that takes the request.
#include "session/tray_instance.h"
#include "platform/os/instance_message.h"
#include "platform/os/unique_fd.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace vardex::session {
namespace {

namespace os = platform::os;

// Points $XDG_RUNTIME_DIR at a private temporary folder for the test's lifetime.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    ::chmod(folder_.Path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
  }
  ~RuntimeFolder() {
    if (old_) {
      ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  testing::TempFolder folder_{"vx-", "/tmp"};
  std::optional<std::string> old_;
};

os::UniqueFd BoundSocket(const std::filesystem::path& path) {
  os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

TEST(TrayReloadRequest, NoInstanceWhenNothingListens) {
  RuntimeFolder runtime;
  EXPECT_EQ(RequestTrayReload(), ReloadRequest::NoInstance);
  // A socket file whose instance died does not hold the tool up.
  const std::optional<InstancePlace> place = UserInstancePlace();
  ASSERT_TRUE(place);
  const os::UniqueFd dead = BoundSocket(place->socket);
  EXPECT_EQ(RequestTrayReload(), ReloadRequest::NoInstance);
}

TEST(TrayReloadRequest, TheInstanceReceivesTheProfileMessage) {
  RuntimeFolder runtime;
  const std::optional<InstancePlace> place = UserInstancePlace();
  ASSERT_TRUE(place);
  const os::UniqueFd listener = BoundSocket(place->socket);
  ASSERT_EQ(::listen(listener.Get(), 1), 0);
  std::string received;
  std::thread instance([&] {
    const os::UniqueFd peer(::accept(listener.Get(), nullptr, nullptr));
    char buffer[64] = {};
    const ssize_t n = ::read(peer.Get(), buffer, sizeof buffer - 1);
    if (n > 0) received.assign(buffer, static_cast<size_t>(n));
    const std::string answer = "4D41494E\n";
    EXPECT_EQ(::write(peer.Get(), answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
  });
  EXPECT_EQ(RequestTrayReload(), ReloadRequest::Accepted);
  instance.join();
  EXPECT_EQ(received, "5452 50524F46\n");
}

}  // namespace
}  // namespace vardex::session
