// vardexctl info: who the keyboard is and what its device block says.
#include <array>
#include <cstdio>
#include <string>

#include "commands.h"
#include "device/command_protocol.h"
#include "device/result_codes.h"

namespace vardex::ctl {

namespace {

constexpr size_t kActiveProfileByte = 10;
constexpr size_t kEffectListFirst = 12;

struct KeyboardInfo {
  uint16_t vendorId;
  uint16_t productId;
  int keys;
  int activeProfile;
  uint32_t macroCapacity;
  std::vector<int> effects;
};

void PrintJson(const KeyboardInfo& info) {
  std::string effects;
  for (size_t i = 0; i < info.effects.size(); ++i) {
    if (i) effects += ',';
    effects += std::to_string(info.effects[i]);
  }
  std::printf(
      "{\"vid\":\"%04x\",\"pid\":\"%04x\",\"keys\":%d,\"active_profile\":%d,"
      "\"macro_capacity\":%u,\"effects\":[%s]}\n",
      info.vendorId, info.productId, info.keys, info.activeProfile, info.macroCapacity,
      effects.c_str());
}

void PrintText(const KeyboardInfo& info) {
  std::printf("model:          %04x:%04x\n", info.vendorId, info.productId);
  std::printf("keys:           %d\n", info.keys);
  std::printf("active profile: %d\n", info.activeProfile);
  std::printf("macro capacity: %u bytes\n", info.macroCapacity);
  std::printf("effects:       ");
  for (int effect : info.effects) std::printf(" %d", effect);
  std::printf("\n");
}

}  // namespace

int RunInfo(CtlContext& context) {
  if (const int code = context.connect(); code != kExitOk) return code;
  auto& link = context.link();
  std::array<uint8_t, device::kDeviceBlockSize> block{};
  if (const int32_t result = device::ReadDeviceBlock(link, block); result != device::kResultOk) {
    return CtlContext::failWithResult("reading the device block", result);
  }
  KeyboardInfo info{link.vendorId, link.productId, link.keyCount, block[kActiveProfileByte],
                    block[11] * 128u, {}};
  for (size_t i = kEffectListFirst; i < block.size(); ++i) {
    if (block[i] != 0) info.effects.push_back(block[i]);
  }
  if (context.args().json) {
    PrintJson(info);
  } else {
    PrintText(info);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
