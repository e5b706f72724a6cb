// vardexctl restore FILE|-: the restore of the main window without the window. The file is checked
// first (an invalid file writes nothing and exits 3), then restored
// (session/profile_transfers.h). "-" reads the file from standard input.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "keys/language_texts.h"
#include "keys/text_encoding.h"
#include "persistence/profile_file.h"
#include "printed_messages.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

// The file is judged before ConnectToWrite, so a bad file ends the command without a connection to
// the keyboard.
int RunRestore(CtlContext& context) {
  const std::string& argument = context.Args().positional[0];
  const std::string name = InputName(argument);
  const InputPath input(argument, persistence::kProfileMaxFileSize);
  if (!input.Error().empty()) return CtlContext::Fail(input.Error(), kExitBadInput);
  const std::filesystem::path& file = input.Path();
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  // Filled by the callback below; if it is still empty after a failed check, no message was handed
  // over, and the second check further down then looks for the reason.
  std::string fault;
  // The callback ignores the path it is given and uses name, so messages show the argument's name,
  // not the path that was opened.
  const int valid = persistence::ValidateProfileFile(file, [&](const std::filesystem::path&) {
    const std::u16string message = languages.ProfileFormatError(name);
    // kMissingText marks a message the language texts do not hold, so an English one takes its
    // place.
    fault =
        message == keys::kMissingText ? name + ": not a valid profile file" : keys::ToUtf8(message);
  });
  if (valid != persistence::kProfileValid) {
    if (fault.empty()) {
      // If CheckProfileFile finds the content valid although ValidateProfileFile refused it, the
      // fault is put down to opening the file for reading and writing; otherwise the check's own
      // description is added.
      const persistence::ProfileCheck check = persistence::CheckProfileFile(file);
      fault = check == persistence::ProfileCheck::Valid
                  ? name + ": cannot be opened for reading and writing"
                  : name + ": not a valid profile file (" +
                        persistence::DescribeProfileCheck(check) + ")";
    }
    return CtlContext::Fail(fault + "; nothing was sent", kExitBadInput);
  }
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  PrintedMessages messages(languages.Texts());
  // Each result but Restored returns from its case, so the success message and
  // NoteConfigurationWritten below are reached for a completed restore only.
  switch (session::RestoreProfileFile(context.Link(), context.App(), file, languages, messages)) {
    case session::RestoreResult::NoDefaultKeyMap:
      return CtlContext::Fail(std::string("restore: ") + kNoDefaultKeyMapMessage);
    case session::RestoreResult::NotClosed:
      // The file has been written at this point, so the text is a warning, yet the exit code is
      // kExitFailure and a script can tell this from a full success.
      std::fprintf(stderr,
                   "vardexctl: warning: restore: %s was written, but the keyboard did not take the "
                   "end of the configuration (EndConfig); it may not keep it\n",
                   name.c_str());
      return kExitFailure;
    case session::RestoreResult::FileIncomplete:
      return CtlContext::Fail(name + ": its macros or texts run past the end of the file",
                              kExitBadInput);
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
  if (context.Args().json) {
    std::fputs(JsonLine(Json{{"restored", name}}).c_str(), stdout);
  } else {
    std::printf("restored %s\n", name.c_str());
  }
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace vardex::ctl
