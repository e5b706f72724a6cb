// The keyboard's side of the 64-byte command frame: field offsets, statuses and the checksum
// (bytes 3..63 summed as a 16-bit number, stored low byte first in bytes 1 and 2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::kbsim {

inline constexpr size_t kFrameSize = 64;
using Frame = std::array<uint8_t, kFrameSize>;

inline constexpr uint8_t kCommandReportId = 4;
inline constexpr uint8_t kConsumerReportId = 3;

inline constexpr size_t kFrameReportId = 0;
inline constexpr size_t kFrameChecksum = 1;  // 2 bytes
inline constexpr size_t kFrameCommand = 3;
inline constexpr size_t kFrameLength = 4;
inline constexpr size_t kFrameOffset = 5;  // 2 bytes
inline constexpr size_t kFrameStatus = 7;
inline constexpr size_t kFramePayload = 8;
inline constexpr size_t kFramePayloadSize = kFrameSize - kFramePayload;  // 56
inline constexpr size_t kChecksumFirstByte = 3;

inline constexpr uint8_t kStatusOk = 0x00;
inline constexpr uint8_t kStatusError = 0xFF;       // bad checksum, unknown command
inline constexpr uint8_t kStatusOutOfRange = 0xFE;  // offset or length outside the area

inline constexpr uint8_t kBootloaderMarker = 0xEE;  // bytes 3 and 4 of the boot-loader frame

// Sum of bytes 3..63.
uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame);
// Stores the checksum of the frame's current bytes in bytes 1 and 2.
void SealFrame(std::span<uint8_t, kFrameSize> frame);
bool ChecksumMatches(std::span<const uint8_t, kFrameSize> frame);

// A request frame as a host builds it: report id 4, command, length, offset, payload, checksum.
Frame BuildRequest(uint8_t command, uint8_t length, uint16_t offset,
                   std::span<const uint8_t> payload = {});

}  // namespace vardex::kbsim

namespace vardex::kbsim {

// Bytes 3 and 4 both 0xEE: the hand-off to the boot loader (sent without a checksum).
inline bool IsBootloaderFrame(std::span<const uint8_t, kFrameSize> frame) {
  return frame[kFrameCommand] == kBootloaderMarker && frame[kFrameLength] == kBootloaderMarker;
}

}  // namespace vardex::kbsim
