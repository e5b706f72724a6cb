/*
 * Builds request frames and seals them. The checksum covers command, length, offset, status and
 * payload, so it has to be stored after the last change to any of these.
 */
#include "device/command_frame.h"

#include "platform/le_bytes.h"

namespace vardex::device {

uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame) {
  uint32_t sum = 0;  // at most 61 x 255 = 15555
  // Starting behind the checksum bytes keeps an old checksum out of the sum, so a frame can be
  // sealed again after an edit.
  for (size_t i = frame::kCommand; i < kFrameSize; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum);
}

void StoreChecksum(std::span<uint8_t, kFrameSize> frame) {
  const uint16_t sum = FrameChecksum(frame);
  platform::WriteLeU16(frame, frame::kChecksumLow, sum);
}

void SetOffset(std::span<uint8_t, kFrameSize> frame, uint16_t offset) {
  platform::WriteLeU16(frame, frame::kOffsetLow, offset);
}

FrameBytes MakeRequest(uint8_t command, uint8_t length, uint16_t offset) {
  FrameBytes request{};
  request[frame::kReportId] = kCommandReportId;
  request[frame::kCommand] = command;
  request[frame::kLength] = length;
  SetOffset(request, offset);
  return request;
}

}  // namespace vardex::device
