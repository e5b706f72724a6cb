// vardexctl check FILE: checks a profile file as restore does: its header's format, then that its
// body loads (macros, steps and texts within the file). Prints "valid" and exits 0, or prints
// the format message (or why the file could not be checked or loaded) and exits 1.
#include <cstdio>
#include <string>
#include <system_error>

#include "commands.h"
#include "keys/language_texts.h"
#include "keys/text_encoding.h"
#include "persistence/profile_file.h"
#include "persistence/profile_format.h"
#include "session/language_session.h"

namespace vardex::ctl {

int RunCheck(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() != 1) return CtlContext::Fail("check takes one FILE", kExitUsage);
  const std::filesystem::path file = positional[0];
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  bool messageShown = false;
  const int result = persistence::ValidateProfileFile(file, [&](const std::filesystem::path& p) {
    const std::u16string message = languages.ProfileFormatError(p);
    if (message == keys::kMissingText) {  // no language file beside the program
      std::printf("%s: not a valid profile file\n", p.c_str());
    } else {
      std::printf("%s\n", keys::ToUtf8(message).c_str());
    }
    messageShown = true;
  });
  if (result == persistence::kProfileValid) {
    // The header is right; the body must load as restore and show load it (macros, steps and
    // texts inside the file).
    const auto bytes = persistence::ReadProfileBytes(file);
    if (!bytes || !persistence::ParseProfileBytes(*bytes)) {
      std::printf("%s: its macros or texts run past the end of the file\n", file.c_str());
      return kExitFailure;
    }
    std::printf("valid\n");
    return kExitOk;
  }
  if (!messageShown) {
    // A path that cannot be examined (a name over 255 bytes, a symlink loop, a folder without
    // search permission) is reported, never thrown.
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    const std::string why = result == persistence::kProfileCannotOpen
                                ? "cannot be opened for reading and writing"
                            : result == persistence::kProfileNoMemory ? "too large to read"
                            : error  ? "cannot be examined: " + error.message()
                            : exists ? "shorter than a profile file"
                                     : "does not exist";
    std::printf("%s: %s\n", file.c_str(), why.c_str());
  }
  return kExitFailure;
}

}  // namespace vardex::ctl
