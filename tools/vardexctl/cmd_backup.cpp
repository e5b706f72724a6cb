// vardexctl backup FILE: writes the keyboard's key maps of all three profiles and its macros as a
// profile file.
#include <cstdio>

#include "commands.h"
#include "devicemodel/device_block.h"
#include "session/profile_device.h"
#include "session/language_session.h"

namespace vardex::ctl {

int RunBackup(CtlContext& context) {
  const auto& positional = context.args().positional;
  if (positional.size() != 1) return CtlContext::fail("backup takes one FILE", kExitUsage);
  if (const int code = context.connect(); code != kExitOk) return code;
  if (devicemodel::ReadCurrentProfile(context.link(), context.app()) < 0) {
    return CtlContext::fail("backup: the keyboard does not report its active profile");
  }
  const session::LanguageSession session(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  if (vardex::session::BuildProfileFileFromDevice(context.link(), context.app(), session.texts(),
                                              positional[0]) != 1) {
    return CtlContext::fail("backup: the keyboard's configuration could not be read, or " +
                            positional[0] + " could not be written");
  }
  std::printf("backed up to %s\n", positional[0].c_str());
  return kExitOk;
}

}  // namespace vardex::ctl
