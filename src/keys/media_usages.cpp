/*
 * Translates between device codes, multimedia list indexes, consumer usages and key ids by
 * indexing or scanning the two constant tables.
 */
#include "keys/media_usages.h"

namespace vardex::keys {

std::optional<uint16_t> ConsumerUsageOfDeviceCode(uint8_t deviceCode) {
  if (deviceCode < kConsumerDeviceCodeBase ||
      deviceCode >= kConsumerDeviceCodeBase + kConsumerSlots)
    return std::nullopt;
  // Code 0xC8 reads slot 8, usage 0x0224. Codes 0xD2..0xDF are in range but read zero slots, so
  // they give 0, not nullopt.
  return kConsumerUsages[deviceCode - kConsumerDeviceCodeBase];
}

std::optional<uint16_t> MultimediaUsage(uint32_t index) {
  if (index >= kMultimediaList.size()) return std::nullopt;
  return kMultimediaList[index].usage;
}

uint16_t MultimediaKey(uint32_t index) {
  if (index >= kMultimediaList.size()) return 0;
  return kMultimediaList[index].keyId;
}

// Reverse of MultimediaUsage.
std::optional<uint32_t> MultimediaIndexOfUsage(uint16_t usage) {
  for (uint32_t i = 0; i < kMultimediaList.size(); ++i) {
    if (kMultimediaList[i].usage == usage) return i;
  }
  return std::nullopt;
}

bool IsMultimediaKey(uint16_t keyId) {
  for (const MultimediaEntry& entry : kMultimediaList) {
    if (entry.keyId == keyId) return true;
  }
  return false;
}

}  // namespace vardex::keys
