// An in-memory HID backend over simulated keyboards, for fast in-process tests and benchmarks.
// It lists one path per top-level collection of every present keyboard:
//   "sim:<stem>?vid_0c45&pid_5004&mi_01&col02"
// and its channels behave as hidraw channels do: every open channel gets its own copy of each
// input report of its collection; a read waits up to its time-out; cancel() fails the pending
// transfer and every later one; once the keyboard leaves the bus the channel is removed for good
// (reports already queued can still be read, then reads fail), and a later return of the
// keyboard needs a new open.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kbsim/sim_keyboard.h"
#include "platform/hid/hid_backend.h"

namespace vardex::kbsim {

class SimulatedBackend : public platform::HidBackend {
 public:
  SimulatedBackend() = default;
  explicit SimulatedBackend(std::shared_ptr<SimKeyboard> keyboard);
  ~SimulatedBackend() override;

  void AddKeyboard(std::shared_ptr<SimKeyboard> keyboard);

  std::optional<std::vector<std::string>> Enumerate() override;
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override;

  class Hub;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Hub>> hubs_;
};

// "sim:<stem prefix>-if<N>?vid_....": the path of one collection (1-based) of one interface.
std::string SimulatedPath(const SimKeyboard& keyboard, int interfaceNumber, int collection,
                          size_t collectionCount);

}  // namespace vardex::kbsim
