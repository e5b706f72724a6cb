// The keyboard's 44-byte device block: the active on-board profile, the size of its macro memory
// and the lighting effects its firmware offers. Read with command 3, written back (to switch the
// active profile) with command 4; every byte the program does not interpret goes back unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/active_profile.h"
#include "device/command_protocol.h"
#include "device/device_link.h"

namespace vardex::devicemodel {

inline constexpr size_t kDeviceBlockSize = device::kDeviceBlockSize;
inline constexpr size_t kBlockActiveProfile = 10;
inline constexpr size_t kBlockMacroMemory = 11;  // in units of kMacroMemoryUnit bytes
inline constexpr size_t kBlockEffectSlots = 12;
inline constexpr size_t kBlockEffectSlotCount = 32;
inline constexpr uint32_t kMacroMemoryUnit = 128;
// The effect number of the user colour scheme painted key by key.
inline constexpr uint8_t kUserSchemeEffect = 20;

using DeviceBlock = std::array<uint8_t, kDeviceBlockSize>;

inline uint8_t ActiveProfileOf(const DeviceBlock& block) { return block[kBlockActiveProfile]; }
// Bytes of macro memory (byte 11 x 128).
inline uint32_t MacroCapacityOf(const DeviceBlock& block) {
  return block[kBlockMacroMemory] * kMacroMemoryUnit;
}
// The non-zero effect slots in order; entry i of the list is the i-th non-zero slot.
std::vector<uint8_t> EffectList(const DeviceBlock& block);
// True when any effect slot holds the user colour scheme.
bool UserSchemeOffered(const DeviceBlock& block);

// The keyboard's active profile: the cached activeProfile.Get() when known, else byte 10 of a
// fresh device block (which then becomes the cache). -1 when the block cannot be read.
int ReadCurrentProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile);

// Makes profile the keyboard's active one: reads the device block, sets byte 10, writes the block
// back (no BeginConfig/EndConfig bracket). On a successful write the cache becomes profile, on
// a failed write -1. A negative profile does nothing (DeviceResult::Ok, no traffic); a profile
// above 2 is refused with DeviceResult::ProfileOutOfRange, no traffic. Returns the failing
// command's code.
device::DeviceResult SelectProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                                   int profile);

}  // namespace vardex::devicemodel
