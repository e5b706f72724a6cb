// vardexctl info: who the keyboard is and what its device block says, the effects with their
// names.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "device/result_codes.h"
#include "effect_names.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {

// Both output forms are built from the one KeyboardInfo filled here, so text and JSON report the
// same reading. A failed connection or read returns before either form is started.
int RunInfo(CtlContext& context) {
  if (const int code = context.Connect(); code != kExitOk) return code;
  session::KeyboardInfo info;
  if (const device::DeviceResult result = session::ReadKeyboardInfo(context.Link(), info);
      result != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult("reading the device block", result);
  }
  const session::LanguageSession languages = CtlLanguages();
  // Four hex digits and the terminator take five bytes, so eight are enough. The ids are
  // zero-padded text: 0x5ac becomes "05ac", in JSON as well.
  char ids[2][8];
  std::snprintf(ids[0], sizeof ids[0], "%04x", info.vendorId);
  std::snprintf(ids[1], sizeof ids[1], "%04x", info.productId);
  if (context.Args().json) {
    Json effects = Json::array();
    for (const int effect : info.effects) {
      effects.push_back({{"number", effect}, {"name", EffectName(languages, effect)}});
    }
    std::fputs(JsonLine(Json{{"vid", ids[0]},
                             {"pid", ids[1]},
                             {"keys", info.keys},
                             {"active_profile", info.activeProfile},
                             {"macro_capacity", info.macroCapacity},
                             {"effects", effects}})
                   .c_str(),
               stdout);
    return kExitOk;
  }
  std::printf("model:          %s:%s\n", ids[0], ids[1]);
  std::printf("keys:           %d\n", info.keys);
  std::printf("active profile: %d\n", info.activeProfile);
  std::printf("macro capacity: %u bytes\n", info.macroCapacity);
  std::printf("effects:       ");
  // The label above is one column short because each entry starts with its own space, which puts
  // the first number in line with the values of the other rows. Later entries put a comma before
  // that space, and an empty list leaves the bare label.
  for (size_t i = 0; i < info.effects.size(); ++i) {
    std::printf("%s %d %s", i ? "," : "", info.effects[i],
                EffectName(languages, info.effects[i]).c_str());
  }
  std::printf("\n");
  return kExitOk;
}

}  // namespace vardex::ctl
