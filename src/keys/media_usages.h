// The consumer usage table (device codes 0xC0..0xDF) and the multimedia list (values of a
// multimedia assignment).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vardex::keys {

// 32 slots of HID Consumer usages; slot i stands for device code 0xC0 + i; slots 18..31 hold 0.
inline constexpr int kConsumerSlots = 32;
inline constexpr uint8_t kConsumerDeviceCodeBase = 0xC0;
inline constexpr std::array<uint16_t, kConsumerSlots> kConsumerUsages{
    0x00E9, 0x00EA, 0x0183, 0x018A, 0x0192, 0x0194, 0x0221, 0x0223, 0x0224,
    0x0225, 0x0226, 0x0227, 0x022A, 0x00E2, 0x00CD, 0x00B7, 0x00B6, 0x00B5};

// The consumer usage of a device code 0xC0..0xDF; nullopt for other codes.
std::optional<uint16_t> ConsumerUsageOfDeviceCode(uint8_t deviceCode);

struct MultimediaEntry {
  uint16_t usage;  // consumer usage written into the key map
  uint16_t keyId;  // the key whose display name names the entry
};

inline constexpr int kMultimediaCount = 18;
inline constexpr std::array<MultimediaEntry, kMultimediaCount> kMultimediaList{{
    {0x0183, 0x16D},  // 0 Media Player
    {0x00CD, 0x122},  // 1 Play/Pause
    {0x00B7, 0x124},  // 2 Stop Play
    {0x00B6, 0x110},  // 3 Prev Track
    {0x00B5, 0x119},  // 4 Next Track
    {0x00EA, 0x12E},  // 5 V-
    {0x00E9, 0x130},  // 6 V+
    {0x00E2, 0x120},  // 7 Mute
    {0x0223, 0x132},  // 8 WWW Home
    {0x0227, 0x167},  // 9 WWW Refresh
    {0x0226, 0x168},  // 10 WWW Stop
    {0x0224, 0x16A},  // 11 WWW Back
    {0x0225, 0x169},  // 12 WWW Forward
    {0x022A, 0x166},  // 13 WWW Favorite
    {0x0221, 0x165},  // 14 WWW Search
    {0x0194, 0x16B},  // 15 My PC
    {0x0192, 0x121},  // 16 Calc
    {0x018A, 0x16C},  // 17 Mail
}};

// Multimedia usage of index 0..17; nullopt for other indexes.
std::optional<uint16_t> MultimediaUsage(uint32_t index);
// The key id of index 0..17; kNoKey (0) for other indexes.
uint16_t MultimediaKey(uint32_t index);
// The index of a consumer usage in the multimedia list; nullopt when not listed.
std::optional<uint32_t> MultimediaIndexOfUsage(uint16_t usage);
// True for the 18 key ids of the multimedia list.
bool IsMultimediaKey(uint16_t keyId);

}  // namespace vardex::keys
