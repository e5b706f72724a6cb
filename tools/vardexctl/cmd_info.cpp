// vardexctl info: who the keyboard is and what its device block says.
#include <cstdio>
#include <string>

#include "commands.h"
#include "device/result_codes.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {

namespace {

void PrintJson(const session::KeyboardInfo& info) {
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

void PrintText(const session::KeyboardInfo& info) {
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
  if (const int code = context.Connect(); code != kExitOk) return code;
  session::KeyboardInfo info;
  if (const int32_t result = session::ReadKeyboardInfo(context.Link(), info);
      result != device::kResultOk) {
    return CtlContext::FailWithResult("reading the device block", result);
  }
  if (context.Args().json) {
    PrintJson(info);
  } else {
    PrintText(info);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
