// vardexctl restore FILE: the restore of the main window without the window. The file is checked
// first (an invalid file writes nothing), then loaded into a host model, saved as the profile
// cache shared with the tray utility, and sent to the keyboard: the macros and the key maps of
// all three profiles.
#include <cstdio>

#include "commands.h"
#include "printed_messages.h"
#include "devicemodel/device_block.h"
#include "devicemodel/keyboard_writer.h"
#include "hostmodel/host_model.h"
#include "persistence/profile_file.h"
#include "persistence/text_codec.h"
#include "persistence/user_data_folder.h"
#include "session/language_session.h"
#include "keys/text_encoding.h"

namespace vardex::ctl {
int RunRestore(CtlContext& context) {
  const auto& positional = context.args().positional;
  if (positional.size() != 1) return CtlContext::fail("restore takes one FILE", kExitUsage);
  const std::filesystem::path file = positional[0];
  const session::LanguageSession session(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  const int valid = persistence::ValidateProfileFile(file, [&](const std::filesystem::path& p) {
    const std::u16string message = session.profileFormatError(p);
    std::fprintf(stderr, "%s\n", message == u"#Error" ? (p.string() + ": not a valid profile file").c_str()
                                                       : keys::toUtf8(message).c_str());
  });
  if (valid != persistence::kProfileValid) {
    return CtlContext::fail(
        keys::toUtf8(session.texts().getText("MAIN_PROMPT_INPORT")));
  }
  if (const int code = context.connect(); code != kExitOk) return code;
  devicemodel::ReadCurrentProfile(context.link(), context.app());

  hostmodel::HostModel model;
  auto guard = model.locks.lockConfig();
  if (persistence::LoadProfileFile(model, file) != 1) {
    return CtlContext::fail(file.string() + ": its macros or texts run past the end of the file");
  }
  persistence::EnsureUserDataFolder(session.paths());
  // Unlike an Apply, a restore creates the cache when the tray utility has not made one yet.
  const auto cache = persistence::ProfileCachePath(session.paths().userDataFolder);
  if (persistence::SaveProfileFile(model, cache, false) != 1) {
    return CtlContext::fail("restore: cannot save the profile cache " + cache.string());
  }
  PrintedMessages messages(session.texts());
  devicemodel::DeviceKeyboardWriter writer(context.link(), context.app(), messages,
                                           model.macroDeletedInUse);
  if (!hostmodel::takeDeviceSnapshot(model, writer, true)) {
    return CtlContext::fail("restore: the keyboard did not take the configuration");
  }
  std::printf("restored %s\n", file.c_str());
  return kExitOk;
}

}  // namespace vardex::ctl
