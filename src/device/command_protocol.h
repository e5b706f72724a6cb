// The configuration command protocol: 64-byte checksummed frames on the command channel, one
// reply per request, retries and time-outs, and the chunking of large areas into 56-byte pieces.
//
// Every operation returns a result code of result_codes.h. Commands are refused with
// DeviceResult::NoDevice, without traffic, while the link's device-present flag is clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device/device_link.h"
#include "device/result_codes.h"

namespace vardex::device {

inline constexpr uint8_t kCmdBeginConfig = 1;
inline constexpr uint8_t kCmdEndConfig = 2;
inline constexpr uint8_t kCmdReadDeviceBlock = 3;
inline constexpr uint8_t kCmdWriteDeviceBlock = 4;
inline constexpr uint8_t kCmdReadParams = 5;
inline constexpr uint8_t kCmdWriteParams = 6;
inline constexpr uint8_t kCmdReadKeyMap = 7;
inline constexpr uint8_t kCmdWriteKeyMap = 8;
inline constexpr uint8_t kCmdReadMacroArea = 9;
inline constexpr uint8_t kCmdWriteMacroArea = 10;
inline constexpr uint8_t kCmd11 = 11;
inline constexpr uint8_t kCmd12 = 12;
inline constexpr uint8_t kCmd14 = 14;
inline constexpr uint8_t kCmdReadDefaultKeyMap = 15;
inline constexpr uint8_t kCmdReadKeyColours = 16;
inline constexpr uint8_t kCmdWriteKeyColours = 17;
inline constexpr uint8_t kCmdEnterBootloader = 0xEE;

inline constexpr size_t kDeviceBlockSize = 44;
inline constexpr size_t kParamsReplySize = 56;

// Transport. The request is copied into a 64-byte frame (padded with zeros, or cut); the frame is
// sent as given, so the caller computes the checksum. Transact holds the command lock and the
// device's exchange lock (unless this program holds the keyboard already, keyboard_hold.h)
// across all of its attempts, drops the input reports already waiting, then up to 4 times
// writes the frame (1000 ms) and reads until a report answers it (300 ms; every other report is
// dropped, device/reply_echo.h). 1 on a reply, 0 on no device or no reply, -1 on a failed write,
// DeviceResult::Busy when another program kept the keyboard longer than the link waits.
DeviceResult Transact(DeviceLink& link, std::span<const uint8_t> request, std::span<uint8_t> reply,
                      size_t* bytesRead = nullptr);
DeviceResult SendOnly(DeviceLink& link, std::span<const uint8_t> request);

DeviceResult BeginConfig(DeviceLink& link);
DeviceResult EndConfig(DeviceLink& link);  // sent after a 10 ms pause
DeviceResult ReadDeviceBlock(DeviceLink& link, std::span<uint8_t, kDeviceBlockSize> destination);
DeviceResult WriteDeviceBlock(DeviceLink& link, std::span<const uint8_t, kDeviceBlockSize> source);
// Copies all 56 reply data bytes, whatever length asks for.
DeviceResult ReadParams(DeviceLink& link, std::span<uint8_t, kParamsReplySize> destination,
                        uint8_t length, uint16_t offset);
// source.size() is the length (at most 56).
DeviceResult WriteParams(DeviceLink& link, std::span<const uint8_t> source, uint16_t offset);
// Two-byte variants: length 2, offset 0, the value at payload bytes 8 and 9.
DeviceResult ReadParamWord(DeviceLink& link, uint16_t* value);
DeviceResult WriteParamWord(DeviceLink& link, uint16_t value);
// Chunked over the link's image length; destination/source must hold that many bytes.
// -201 without traffic when profile >= 3.
DeviceResult ReadKeyMap(DeviceLink& link, std::span<uint8_t> destination, uint32_t profile);
DeviceResult WriteKeyMap(DeviceLink& link, std::span<const uint8_t> source, uint32_t profile);
// Chunked over the span's size.
DeviceResult ReadMacroArea(DeviceLink& link, std::span<uint8_t> destination);
DeviceResult WriteMacroArea(DeviceLink& link, std::span<const uint8_t> source);
DeviceResult ReadDefaultKeyMap(DeviceLink& link, std::span<uint8_t> destination);
// Offset key index x 3 + profile x 512 (formed bytewise).
DeviceResult ReadKeyColours(DeviceLink& link, std::span<uint8_t, kParamsReplySize> destination,
                            uint8_t length, uint16_t firstKeyIndex, uint32_t profile);
// Profile is the link's current profile index. source.size() is the length (at most 56).
DeviceResult WriteKeyColours(DeviceLink& link, std::span<const uint8_t> source,
                             uint16_t firstKeyIndex);
// Commands 11, 12 (after a 10 ms pause) and 14: length 0, offset 0.
DeviceResult SendPlainCommand(DeviceLink& link, uint8_t command);
// Hands the keyboard to its boot loader; no checksum, no reply read.
DeviceResult EnterBootloader(DeviceLink& link);

}  // namespace vardex::device
