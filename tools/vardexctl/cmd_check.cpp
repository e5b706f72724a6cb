// vardexctl check FILE|-: checks a profile file as restore does: its header's format, then that its
// body loads (macros, steps and texts within the file). Prints "valid" and exits 0, or names the
// file and the fault on stderr and exits 3.
#include <cstdio>
#include <string>
#include <system_error>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "keys/language_texts.h"
#include "keys/text_encoding.h"
#include "persistence/profile_file.h"
#include "persistence/profile_format.h"
#include "session/language_session.h"

namespace vardex::ctl {

namespace {

// Why a file that did not pass cannot be used, when the format check gave no message.
std::string WhyNotChecked(const std::filesystem::path& file, int result) {
  // A path that cannot be examined (a name over 255 bytes, a symlink loop, a folder without
  // search permission) is reported, never thrown.
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (error) return "cannot be examined: " + error.message();
  if (!exists) return "does not exist";
  return result == persistence::kProfileCannotOpen ? "cannot be opened for reading and writing"
         : result == persistence::kProfileNoMemory ? "too large to read"
                                                   : "shorter than a profile file";
}

}  // namespace

int RunCheck(CtlContext& context) {
  const std::string& argument = context.Args().positional[0];
  const std::string name = InputName(argument);
  const InputPath input(argument, persistence::kProfileMaxFileSize);
  std::string fault = input.Error();
  int result = persistence::kProfileValid;
  if (fault.empty()) {
    const std::filesystem::path& file = input.Path();
    const session::LanguageSession languages(
        persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
    result = persistence::ValidateProfileFile(file, [&](const std::filesystem::path&) {
      const std::u16string message = languages.ProfileFormatError(name);
      fault = message == keys::kMissingText  // no language file beside the program
                  ? name + ": not a valid profile file"
                  : keys::ToUtf8(message);
    });
    if (result != persistence::kProfileValid && fault.empty()) {
      fault = name + ": " + WhyNotChecked(file, result);
    }
    if (result == persistence::kProfileValid) {
      // The header is right; the body must load as restore and show load it (macros, steps and
      // texts inside the file).
      const auto bytes = persistence::ReadProfileBytes(file);
      if (!bytes || !persistence::ParseProfileBytes(*bytes)) {
        fault = name + ": its macros or texts run past the end of the file";
      }
    }
  }
  if (context.Args().json) {
    Json out{{"file", name}, {"valid", fault.empty()}};
    if (!fault.empty()) out["error"] = fault;
    std::fputs(JsonLine(out).c_str(), stdout);
  } else if (fault.empty()) {
    std::printf("valid\n");
  }
  if (!fault.empty()) return CtlContext::Fail(fault, kExitBadInput);
  return kExitOk;
}

}  // namespace vardex::ctl
