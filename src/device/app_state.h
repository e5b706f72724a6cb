// The process-wide record shared by the main window, the device threads and the dialogs. Plain
// values written by one thread and read by others; no lock protects them.
#pragma once

#include <atomic>
#include <cstdint>

namespace vardex::device {

struct AppState {
  // Set by "/Start", by the first automatic opening, or after a first scan without keyboard; the
  // main window then never opens by itself.
  std::atomic<bool> suppressAutoShow{false};
  // Active on-board profile 0..2, -1 when unknown.
  std::atomic<int> currentProfile{-1};
  // Presence as last reported by the connection callback.
  std::atomic<bool> deviceConnected{false};
  // The connection callback is running.
  std::atomic<bool> callbackBusy{false};
  // Bytes of macro memory of the keyboard (device block byte 11 x 128).
  std::atomic<uint32_t> macroCapacity{0};
};

}  // namespace vardex::device
