// vardexctl backup FILE: writes the keyboard's key maps of all three profiles and its macros as a
// profile file.
#include <cstdio>
#include <string>

#include "commands.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

int RunBackup(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() != 1) return CtlContext::Fail("backup takes one FILE", kExitUsage);
  if (const int code = context.Connect(); code != kExitOk) return code;
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  switch (session::BackupKeyboard(context.Link(), context.App(), languages, positional[0])) {
    case session::BackupResult::NoActiveProfile:
      return CtlContext::Fail("backup: the keyboard does not report its active profile");
    case session::BackupResult::Failed:
      return CtlContext::Fail("backup: the keyboard's configuration could not be read, or " +
                              positional[0] + " could not be written");
    case session::BackupResult::NoDefaultKeyMap:
      return CtlContext::Fail("backup: " + std::string(kNoDefaultKeyMapMessage) +
                              "; nothing was written");
    case session::BackupResult::Busy:
      return CtlContext::Fail(
          "backup: another program kept the keyboard busy; nothing was written");
    case session::BackupResult::Written: break;
  }
  std::printf("backed up to %s\n", positional[0].c_str());
  return kExitOk;
}

}  // namespace vardex::ctl
