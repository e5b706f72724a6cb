// A scripted keyboard for tests of the device sequences: a HID backend with one vendor
// collection whose channel records every frame written and answers each with the reply the
// test's responder gives (or with no reply at all). Replies arrive at once; a missing reply fails
// the read immediately instead of waiting for the time-out.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/command_frame.h"
#include "device/device_link.h"
#include "platform/hid/hid_backend.h"
#include "platform/le_bytes.h"

namespace vardex::testing {

using Frame = device::FrameBytes;
// Given a request, the reply to send; nullopt sends none (the read fails).
using Responder = std::function<std::optional<Frame>(const Frame& request)>;

// Command, length and offset of a frame, for compact assertions.
struct FrameHead {
  uint8_t command = 0;
  uint8_t length = 0;
  uint16_t offset = 0;
  friend bool operator==(const FrameHead&, const FrameHead&) = default;
};

inline FrameHead HeadOf(const Frame& f) {
  return FrameHead{f[device::frame::kCommand], f[device::frame::kLength],
                   platform::ReadLeU16(f, device::frame::kOffsetLow)};
}

// A copy, so that it may be taken from a temporary frame list.
inline std::vector<uint8_t> PayloadOf(const Frame& f, size_t length) {
  const auto bytes = std::span<const uint8_t>(f).subspan(device::frame::kPayload, length);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A reply with status byte and payload (copied to byte 8 onward).
inline Frame ReplyWith(uint8_t status, std::span<const uint8_t> payload = {}) {
  Frame reply{};
  reply[0] = device::kCommandReportId;
  reply[device::frame::kStatus] = status;
  for (size_t i = 0; i < payload.size() && i < device::kPayloadSize; ++i) {
    reply[device::frame::kPayload + i] = payload[i];
  }
  return reply;
}

struct ScriptState {
  std::mutex mutex;
  std::vector<Frame> written;
  std::optional<Frame> pending;
  Responder responder = [](const Frame&) { return std::optional<Frame>(ReplyWith(0)); };
};

class ScriptedChannel : public platform::HidChannel {
 public:
  explicit ScriptedChannel(std::shared_ptr<ScriptState> state) : state_(std::move(state)) {}
  const platform::HidAttributes& Attributes() const override { return attributes_; }
  std::span<const uint8_t> ReportDescriptor() const override { return kDescriptor; }
  int Collection() const override { return 1; }
  platform::HidTransferResult Write(std::span<const uint8_t> report, int) override {
    Frame f{};
    for (size_t i = 0; i < report.size() && i < f.size(); ++i) f[i] = report[i];
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->written.push_back(f);
    state_->pending = state_->responder(f);
    // A keyboard echoes the request's command, length and offset in its reply; a responder
    // that sets any of them itself keeps them.
    if (state_->pending && std::all_of(state_->pending->begin() + device::frame::kCommand,
                                       state_->pending->begin() + device::frame::kStatus,
                                       [](uint8_t b) { return b == 0; })) {
      std::copy(f.begin() + device::frame::kCommand, f.begin() + device::frame::kStatus,
                state_->pending->begin() + device::frame::kCommand);
    }
    return {true, report.size()};
  }
  platform::HidTransferResult Read(std::span<uint8_t> buffer, int) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->pending) return {false, 0};
    const size_t n = std::min(buffer.size(), state_->pending->size());
    std::copy_n(state_->pending->begin(), n, buffer.begin());
    state_->pending.reset();
    return {true, n};
  }
  void Cancel() override {}
  bool Removed() const override { return false; }

  // Vendor page 0xFF1C, usage 0x92, report id 4 with 63 input and 63 output bytes.
  static constexpr std::array<uint8_t, 27> kDescriptor{
      0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,
      0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};

 private:
  std::shared_ptr<ScriptState> state_;
  platform::HidAttributes attributes_{0x320F, 0x5000, 0x0100};
};

class ScriptedBackend : public platform::HidBackend {
 public:
  explicit ScriptedBackend(std::shared_ptr<ScriptState> state) : state_(std::move(state)) {}
  std::optional<std::vector<std::string>> Enumerate() override {
    return std::vector<std::string>{kPath};
  }
  std::unique_ptr<platform::HidChannel> Open(const std::string&, platform::HidAccess) override {
    return std::make_unique<ScriptedChannel>(state_);
  }
  static constexpr const char* kPath = "scripted/vid_320f&pid_5000&mi_01";

 private:
  std::shared_ptr<ScriptState> state_;
};

// A device link opened on the scripted keyboard, model 320F:5000 unless told otherwise.
class ScriptedKeyboard {
 public:
  explicit ScriptedKeyboard(uint16_t vendorId = 0x320F, uint16_t productId = 0x5000)
      : state_(std::make_shared<ScriptState>()), link_(std::make_shared<ScriptedBackend>(state_)) {
    opened_ = link_.CommandChannel().Open(ScriptedBackend::kPath, true, true);
    link_.SetModel(vendorId, productId);
    link_.present = opened_;
  }
  bool Opened() const { return opened_; }
  device::DeviceLink& Link() { return link_; }
  void Respond(Responder responder) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->responder = std::move(responder);
  }
  std::vector<Frame> Written() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->written;
  }
  std::vector<FrameHead> Heads() {
    std::vector<FrameHead> result;
    for (const auto& f : Written()) result.push_back(HeadOf(f));
    return result;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->written.clear();
  }

 private:
  std::shared_ptr<ScriptState> state_;
  device::DeviceLink link_;
  bool opened_ = false;
};

}  // namespace vardex::testing
