// The 64-byte command frame and its checksum.
//
//   byte 0      report id, always 4
//   bytes 1..2  checksum: 16-bit sum of bytes 3..63, low byte first
//   byte 3      command
//   byte 4      payload length meant by this frame
//   bytes 5..6  offset inside the addressed device area, low byte first
//   byte 7      status (0 in a request; 0xFF and 0xFE are errors in a reply)
//   bytes 8..63 payload
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::device {

inline constexpr size_t kFrameSize = 64;
inline constexpr size_t kPayloadSize = 56;
inline constexpr uint8_t kCommandReportId = 4;

namespace frame {
inline constexpr size_t kReportId = 0;
inline constexpr size_t kChecksumLow = 1;
inline constexpr size_t kChecksumHigh = 2;
inline constexpr size_t kCommand = 3;
inline constexpr size_t kLength = 4;
inline constexpr size_t kOffsetLow = 5;
inline constexpr size_t kOffsetHigh = 6;
inline constexpr size_t kStatus = 7;
inline constexpr size_t kPayload = 8;
}  // namespace frame

inline constexpr uint8_t kStatusErrorFF = 0xFF;
inline constexpr uint8_t kStatusErrorFE = 0xFE;

using FrameBytes = std::array<uint8_t, kFrameSize>;

// Sum of bytes 3..63 as a 16-bit number.
uint16_t FrameChecksum(std::span<const uint8_t, kFrameSize> frame);
void StoreChecksum(std::span<uint8_t, kFrameSize> frame);

// A request frame: report id, command, length and offset set, payload zero, checksum not yet set.
FrameBytes MakeRequest(uint8_t command, uint8_t length, uint16_t offset);
void SetOffset(std::span<uint8_t, kFrameSize> frame, uint16_t offset);

}  // namespace vardex::device
