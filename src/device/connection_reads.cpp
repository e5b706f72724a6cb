/*
 * Runs two independent reads and stores each result in the link; a failed one leaves its flag
 * false and does not stop the other.
 */
#include "device/connection_reads.h"

#include <array>

#include "device/command_protocol.h"
#include "device/result_codes.h"

namespace vardex::device {

ConnectionReads ReadAtConnection(DeviceLink& link) {
  ConnectionReads reads;
  link.ForgetDefaultKeyMapRead();
  DefaultKeyMapImage defaults{};
  if (ReadDefaultKeyMap(link, defaults) == DeviceResult::Ok) {
    link.SetDefaultKeyMap(defaults);
    reads.defaultKeyMapRead = true;
  }
  std::array<uint8_t, kDeviceBlockSize> block{};
  if (ReadDeviceBlock(link, block) == DeviceResult::Ok) {
    // A byte of 8 gives 1024, the largest, 255, gives 32640.
    link.SetMacroCapacity(block[11] * 128u);
    reads.deviceBlockRead = true;
  }
  return reads;
}

}  // namespace vardex::device
