// A scripted HID backend for device-layer tests: interfaces appear and vanish on command, every
// written report is recorded, and replies come from a responder function.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace vardex::testing {

using Bytes = std::vector<uint8_t>;

// Descriptors of the kinds a keyboard offers.
Bytes VendorCommandDescriptor();  // 0xFF1C/0x92, report id 4, 63 data bytes in and out
Bytes ConsumerArrayDescriptor();  // 0x000C/0x0001, report id 3, one 16-bit usage
Bytes BootKeyboardDescriptor();   // 0x0001/0x0006, no report ids

struct FakeInterface {
  std::string path;
  platform::HidAttributes attributes;
  Bytes descriptor;
  int collection = 1;
  // Answers a written report with an input report, or nothing.
  std::function<std::optional<Bytes>(const Bytes&)> responder;
  bool failWrites = false;
};

class FakeHidBackend : public platform::HidBackend {
 public:
  std::optional<std::vector<std::string>> Enumerate() override;
  std::unique_ptr<platform::HidChannel> Open(const std::string& path,
                                             platform::HidAccess access) override;

  void Plug(FakeInterface iface);
  // Removes the interface: later opens fail, open channels see removal.
  void Unplug(const std::string& path);
  // Queues an input report on every open channel of path.
  void SendInput(const std::string& path, const Bytes& report);

  std::vector<Bytes> Written() const;
  void ClearWritten();
  int OpenCount(const std::string& path) const;
  bool failEnumeration = false;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;

 public:
  FakeHidBackend();
  ~FakeHidBackend() override;
};

}  // namespace vardex::testing
