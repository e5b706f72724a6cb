// vardexctl restore FILE: the restore of the main window without the window. The file is checked
// first (an invalid file writes nothing), then restored (session/profile_transfers.h).
#include <cstdio>
#include <string>

#include "commands.h"
#include "keys/language_texts.h"
#include "keys/text_encoding.h"
#include "persistence/profile_file.h"
#include "printed_messages.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

int RunRestore(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() != 1) return CtlContext::Fail("restore takes one FILE", kExitUsage);
  const std::filesystem::path file = positional[0];
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  const int valid = persistence::ValidateProfileFile(file, [&](const std::filesystem::path& p) {
    const std::u16string message = languages.ProfileFormatError(p);
    std::fprintf(stderr, "%s\n",
                 message == keys::kMissingText ? (p.string() + ": not a valid profile file").c_str()
                                               : keys::ToUtf8(message).c_str());
  });
  if (valid != persistence::kProfileValid) {
    return CtlContext::Fail(keys::ToUtf8(languages.Texts().GetText("MAIN_PROMPT_INPORT")));
  }
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  PrintedMessages messages(languages.Texts());
  switch (session::RestoreProfileFile(context.Link(), context.App(), file, languages, messages)) {
    case session::RestoreResult::NoDefaultKeyMap:
      return CtlContext::Fail(std::string("restore: ") + kNoDefaultKeyMapMessage);
    case session::RestoreResult::NotClosed:
      std::fprintf(stderr,
                   "vardexctl: warning: restore: %s was written, but the keyboard did not take the "
                   "end of the configuration (EndConfig); it may not keep it\n",
                   file.c_str());
      return kExitFailure;
    case session::RestoreResult::FileIncomplete:
      return CtlContext::Fail(file.string() + ": its macros or texts run past the end of the file");
    case session::RestoreResult::CacheNotSaved:
      return CtlContext::Fail("restore: cannot save the profile cache " +
                              session::RestoreCachePath(languages).string());
    case session::RestoreResult::NotTaken:
      return CtlContext::Fail("restore: the keyboard did not take the configuration");
    case session::RestoreResult::Unconfirmed:
      return CtlContext::Fail(
          "restore: a write to the keyboard got no reply; it is unknown whether the keyboard took "
          "the configuration");
    case session::RestoreResult::Busy:
      return CtlContext::Fail(
          "restore: another program kept the keyboard busy; nothing was written");
    case session::RestoreResult::Restored: break;
  }
  std::printf("restored %s\n", file.c_str());
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace vardex::ctl
