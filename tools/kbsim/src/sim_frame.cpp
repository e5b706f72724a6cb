/*
 * Builds, seals and checks frames. The checksum is the 16-bit sum of the bytes from
 * kChecksumFirstByte to the end of the frame, stored in little-endian order. Sealing has to come
 * last, because a later change to a summed byte makes ChecksumMatches fail.
 */
#include "kbsim/sim_frame.h"

#include <algorithm>

#include "platform/le_bytes.h"

namespace vardex::kbsim {

using platform::ReadLeU16;
using platform::WriteLeU16;

uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame) {
  unsigned sum = 0;
  for (size_t i = kChecksumFirstByte; i < kFrameSize; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum);
}

void SealFrame(std::span<uint8_t, kFrameSize> frame) {
  WriteLeU16(frame, kFrameChecksum, FrameChecksum(frame));
}

bool ChecksumMatches(std::span<const uint8_t, kFrameSize> frame) {
  return ReadLeU16(frame, kFrameChecksum) == FrameChecksum(frame);
}

Frame BuildRequest(uint8_t command, uint8_t length, uint16_t offset,
                   std::span<const uint8_t> payload) {
  Frame frame{};
  frame[kFrameReportId] = kCommandReportId;
  frame[kFrameCommand] = command;
  frame[kFrameLength] = length;
  WriteLeU16(frame, kFrameOffset, offset);
  // Payload beyond kFramePayloadSize is cut off, while the length field keeps the value the caller
  // gave.
  std::copy_n(payload.begin(), std::min(payload.size(), kFramePayloadSize),
              frame.begin() + kFramePayload);
  SealFrame(frame);
  return frame;
}

}  // namespace vardex::kbsim
