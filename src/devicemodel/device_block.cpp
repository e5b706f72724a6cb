/*
 * Decodes the effect slots of a device block and reads or switches the active profile. The two
 * link functions share the ActiveProfile cache, where -1 means unknown. ReadCurrentProfile fills
 * it from the keyboard, and SelectProfile sets it after each write attempt.
 */
#include "devicemodel/device_block.h"

#include <algorithm>

#include "device/result_codes.h"

namespace vardex::devicemodel {

namespace {

std::span<const uint8_t> EffectSlots(const DeviceBlock& block) {
  return std::span<const uint8_t>(block).subspan(kBlockEffectSlots, kBlockEffectSlotCount);
}

}  // namespace

std::vector<uint8_t> EffectList(const DeviceBlock& block) {
  std::vector<uint8_t> effects;
  for (uint8_t slot : EffectSlots(block)) {
    if (slot != 0) effects.push_back(slot);
  }
  return effects;
}

bool UserSchemeOffered(const DeviceBlock& block) {
  const auto slots = EffectSlots(block);
  return std::find(slots.begin(), slots.end(), kUserSchemeEffect) != slots.end();
}

int ReadCurrentProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile) {
  const int cached = activeProfile.Get();
  if (cached != -1) return cached;
  DeviceBlock block{};
  if (device::ReadDeviceBlock(link, block) != device::DeviceResult::Ok) return -1;
  // The byte is cached and returned as read, 0 to 255, so the caller has to check it against
  // kMaxProfiles.
  const int active = ActiveProfileOf(block);
  activeProfile.Set(active);
  return active;
}

device::DeviceResult SelectProfile(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                                   int profile) {
  if (profile < 0) return device::DeviceResult::Ok;
  if (profile >= device::kMaxProfiles) return device::DeviceResult::ProfileOutOfRange;
  DeviceBlock block{};
  const device::DeviceResult read = device::ReadDeviceBlock(link, block);
  if (read != device::DeviceResult::Ok) return read;
  block[kBlockActiveProfile] = static_cast<uint8_t>(profile);
  const device::DeviceResult written = device::WriteDeviceBlock(link, block);
  // After a failed write the keyboard's profile is uncertain, so the cache is cleared and the next
  // ReadCurrentProfile asks the keyboard.
  activeProfile.Set(written == device::DeviceResult::Ok ? profile : -1);
  return written;
}

}  // namespace vardex::devicemodel
