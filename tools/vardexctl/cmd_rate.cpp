// vardexctl rate N [--profile P]: writes report-rate code N (0..3) into profile P's lighting
// record (byte 15), in its own BeginConfig/EndConfig bracket.
#include <string>

#include "commands.h"
#include "device/result_codes.h"
#include "devicemodel/lighting_io.h"

namespace vardex::ctl {

int RunRate(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const bool valid = positional.size() == 1 && positional[0].size() == 1 &&
                     positional[0][0] >= '0' && positional[0][0] <= '3';
  if (!valid) return CtlContext::Fail("rate takes one N, 0..3", kExitUsage);
  if (const int code = context.Connect(); code != kExitOk) return code;
  devicemodel::LightingPanelState panel;
  const auto rate = static_cast<uint8_t>(positional[0][0] - '0');
  const device::DeviceResult result = devicemodel::WriteReportRate(context.Link(), panel, rate);
  if (result != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult(
        "writing the report rate of profile " + std::to_string(context.ProfileIndex()), result);
  }
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace vardex::ctl
