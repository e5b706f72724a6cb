// A keyboard writer that keeps the result code of its last write, for the caller's message.
#pragma once

#include <cstdint>

#include "device/result_codes.h"
#include "hostmodel/device_snapshot.h"

namespace vardex::session {

class ResultKeepingWriter final : public hostmodel::KeyboardWriter {
 public:
  explicit ResultKeepingWriter(hostmodel::KeyboardWriter& inner) : inner_(inner) {}
  int32_t WriteConfiguration(const hostmodel::DeviceSnapshot& snapshot, bool allProfiles) override {
    result_ = inner_.WriteConfiguration(snapshot, allProfiles);
    return result_;
  }
  // kResultWriteFailed while the writer was never called.
  int32_t Result() const { return result_; }

 private:
  hostmodel::KeyboardWriter& inner_;
  int32_t result_ = device::kResultWriteFailed;
};

}  // namespace vardex::session
