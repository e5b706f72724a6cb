// vardexctl backup FILE|-: writes the keyboard's key maps of all three profiles and its macros as a
// profile file ("-": to standard output).
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

int RunBackup(CtlContext& context) {
  const std::string& argument = context.Args().positional[0];
  // Standard output gets the file once it is complete: it is written to a private folder first.
  const PrivateFolder staging;
  if (IsStdStream(argument) && staging.Path().empty()) {
    return CtlContext::Fail("backup: cannot make a temporary folder");
  }
  const std::filesystem::path file =
      IsStdStream(argument) ? staging.Path() / "backup.zpr" : std::filesystem::path(argument);
  if (const int code = context.Connect(); code != kExitOk) return code;
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  switch (session::BackupKeyboard(context.Link(), context.App(), languages, file)) {
    case session::BackupResult::NoActiveProfile:
      return CtlContext::Fail("backup: the keyboard does not report its active profile");
    case session::BackupResult::Failed:
      return CtlContext::Fail("backup: the keyboard's configuration could not be read, or " +
                              OutputName(argument) + " could not be written");
    case session::BackupResult::NoDefaultKeyMap:
      return CtlContext::Fail("backup: " + std::string(kNoDefaultKeyMapMessage) +
                              "; nothing was written");
    case session::BackupResult::Busy:
      return CtlContext::Fail(
          "backup: another program kept the keyboard busy; nothing was written");
    case session::BackupResult::Written: break;
  }
  if (IsStdStream(argument)) return CopyToStdout(file) ? kExitOk : kExitFailure;
  if (context.Args().json) {
    std::fputs(JsonLine(Json{{"written", argument}}).c_str(), stdout);
  } else {
    std::printf("backed up to %s\n", argument.c_str());
  }
  return kExitOk;
}

}  // namespace vardex::ctl
