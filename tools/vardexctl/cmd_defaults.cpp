// vardexctl defaults [--profile N] [--lighting]: the defaults of the main window without its
// question (session/profile_transfers.h): the key assignments of profile N (default: the
// keyboard's active profile), the lighting record too with --lighting, then Apply.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_json.h"
#include "interrupted_write_note.h"
#include "printed_messages.h"
#include "session/profile_transfers.h"

namespace vardex::ctl {

// Connects for writing, refuses if an earlier write is still pending, and only then lets
// RestoreDefaults touch the keyboard. Each outcome other than Reset returns from the switch with
// its own message, so the code after it runs for a completed reset only.
int RunDefaults(CtlContext& context) {
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  if (const int code = RefuseWhileWritePending(context.Link(), "defaults"); code != kExitOk) {
    return code;
  }
  const bool withLighting = context.Args().HasFlag("--lighting");
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  // Built from the texts in languages, which is declared first and therefore destroyed after it.
  PrintedMessages messages(languages.Texts());
  const session::DefaultsResult result = session::RestoreDefaults(
      context.Link(), context.App(), context.Args().profile, withLighting, languages, messages);
  switch (result.step) {
    case session::DefaultsResult::NoProfile:
      return CtlContext::Fail("defaults: no profile 0..2 to reset");
    case session::DefaultsResult::ReadFailed:
      return CtlContext::Fail("defaults: the keyboard's configuration could not be read");
    // This step alone carries a result code of its own, which is passed on with the message.
    case session::DefaultsResult::LightingFailed:
      return CtlContext::FailWithResult("default lighting", result.lightingResult);
    case session::DefaultsResult::NoDefaultKeyMap:
      return CtlContext::Fail(std::string("defaults: ") + kNoDefaultKeyMapMessage);
    case session::DefaultsResult::NotTaken:
      return CtlContext::Fail("defaults: the keyboard did not take the configuration");
    // Kept apart from NotTaken: without a reply, neither success nor refusal can be claimed.
    case session::DefaultsResult::Unconfirmed:
      return CtlContext::Fail(
          "defaults: a write to the keyboard got no reply; it is unknown whether the keyboard took "
          "the configuration");
    case session::DefaultsResult::Busy:
      return CtlContext::Fail(
          "defaults: another program kept the keyboard busy; nothing was written");
    case session::DefaultsResult::Reset: break;
  }
  if (context.Args().json) {
    // Reports the profile from the result rather than from the arguments, because --profile may be
    // absent and the active profile is then the one reset.
    std::fputs(JsonLine(Json{{"profile", result.profile}, {"lighting", withLighting}}).c_str(),
               stdout);
  } else {
    std::printf("profile %d reset to defaults%s\n", result.profile,
                withLighting ? " (lighting too)" : "");
  }
  // Must stay behind the switch, so that a failed reset is not noted as a written configuration.
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace vardex::ctl
