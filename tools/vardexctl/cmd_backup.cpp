// vardexctl backup FILE: writes the keyboard's key maps of all three profiles and its macros as a
// profile file.
#include <cstdio>

#include "commands.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

int RunBackup(CtlContext& context) {
  const auto& positional = context.args().positional;
  if (positional.size() != 1) return CtlContext::fail("backup takes one FILE", kExitUsage);
  if (const int code = context.connect(); code != kExitOk) return code;
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  switch (session::BackupKeyboard(context.link(), context.app(), languages, positional[0])) {
    case session::BackupResult::NoActiveProfile:
      return CtlContext::fail("backup: the keyboard does not report its active profile");
    case session::BackupResult::Failed:
      return CtlContext::fail("backup: the keyboard's configuration could not be read, or " +
                              positional[0] + " could not be written");
    case session::BackupResult::Written: break;
  }
  std::printf("backed up to %s\n", positional[0].c_str());
  return kExitOk;
}

}  // namespace vardex::ctl
