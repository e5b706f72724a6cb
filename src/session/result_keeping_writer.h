// A keyboard writer that keeps the result code of its last write, for the caller's message.
#pragma once

#include <cstdint>

#include "device/result_codes.h"
#include "hostmodel/device_snapshot.h"

namespace vardex::session {

class ResultKeepingWriter final : public hostmodel::KeyboardWriter {
 public:
  explicit ResultKeepingWriter(hostmodel::KeyboardWriter& inner) : inner_(inner) {}
  device::DeviceResult WriteConfiguration(const hostmodel::DeviceSnapshot& snapshot,
                                          bool allProfiles) override {
    result_ = inner_.WriteConfiguration(snapshot, allProfiles);
    return result_;
  }
  // DeviceResult::WriteFailed while the writer was never called.
  device::DeviceResult Result() const { return result_; }

 private:
  hostmodel::KeyboardWriter& inner_;
  device::DeviceResult result_ = device::DeviceResult::WriteFailed;
};

}  // namespace vardex::session
