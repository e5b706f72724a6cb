// vardexctl profile: prints the keyboard's active on-board profile.
// vardexctl profile N: makes on-board profile N (0..2) the active one.
#include <cstdio>
#include <string>

#include "commands.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {

namespace {

void PrintProfile(const CtlContext& context, int profile) {
  if (context.Args().json) {
    std::printf("{\"active_profile\":%d}\n", profile);
  } else {
    std::printf("%d\n", profile);  // the bare number, for scripts
  }
}

}  // namespace

// The argument is checked in full before Connect, so a bad N never touches the keyboard.
int RunProfile(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() > 1) return CtlContext::Fail("profile takes at most one N", kExitUsage);
  // Stays empty when no N was given; profile 0 is a valid request, so a plain int could not tell
  // the two apart without a special value.
  std::optional<int> wanted;
  if (!positional.empty()) {
    wanted = ParseProfileNumber(positional[0]);
    if (!wanted) return CtlContext::Fail("profile: N must be 0, 1 or 2", kExitUsage);
  }
  if (const int code = context.Connect(); code != kExitOk) return code;
  if (wanted) {
    const device::DeviceResult result =
        devicemodel::SelectProfile(context.Link(), context.App(), *wanted);
    if (result != device::DeviceResult::Ok) {
      return CtlContext::FailWithResult("selecting profile " + positional[0], result);
    }
    // Prints the requested number once SelectProfile reports Ok; it is not read back from the
    // keyboard.
    PrintProfile(context, *wanted);
    context.NoteConfigurationWritten();
    return kExitOk;
  }
  const int profile = session::ReadActiveProfile(context.Link(), context.App());
  // A negative number stands for a failed read, so 0 must count as a valid profile here.
  if (profile < 0) {
    return CtlContext::Fail("reading the active profile: the device block could not be read");
  }
  PrintProfile(context, profile);
  return kExitOk;
}

}  // namespace vardex::ctl
