// The control channel of a running simulator: a UNIX stream socket that takes one request per
// line and answers each with one line (see control_protocol.h), and the client side used by
// "vardex-kbsim ctl".
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "kbsim/sim_keyboard.h"
#include "platform/os/unique_fd.h"

namespace vardex::kbsim {

using platform::os::UniqueFd;

class ControlServer {
 public:
  ControlServer(std::shared_ptr<SimKeyboard> keyboard, std::filesystem::path socketPath);
  ~ControlServer();  // stops and unlinks the socket
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Empty on success, else why the socket cannot be served. A socket file left by an earlier
  // run is replaced; any other existing file is refused.
  std::string Start();
  void Stop();

 private:
  void Run();

  std::shared_ptr<SimKeyboard> keyboard_;
  std::filesystem::path socketPath_;
  UniqueFd listener_;
  UniqueFd wake_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

// Sends one request line and returns the answer line; "error ..." when the simulator cannot be
// reached or does not answer within timeoutMs.
std::string SendControlRequest(const std::filesystem::path& socketPath, const std::string& request,
                               int timeoutMs = 5000);

}  // namespace vardex::kbsim
