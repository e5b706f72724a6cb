// vardexctl update --updater PATH [--backup FILE] [--yes]: the firmware update hand-off without a
// window. Nothing reaches the keyboard unless PATH is an executable file and the installation has
// its Package folder; then the person confirms (on a terminal; --yes otherwise); the backup (when
// asked) comes next and must succeed; then the boot-loader frame and the updater, started
// detached in the Package folder (session/update_handoff.h).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "session/profile_transfers.h"
#include "session/update_handoff.h"

namespace vardex::ctl {
namespace {

// Asks on the terminal; true for an answer that starts with y or Y.
bool Confirmed() {
  // The question goes to stderr, so it does not mix with the result on standard output, which
  // --json keeps machine-readable.
  std::fputs(
      "The keyboard will leave and wait for the updater; it is not usable until the update "
      "ends.\nContinue? [y/N] ",
      stderr);
  // Only the first character decides, so "yes" and "Y" pass, while an empty line, a leading space
  // or end of input count as no.
  char answer[16] = {};
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace

// The order matters: updater and folder are checked, then the person is asked, then the connection
// opened, then the backup made. HandOffToUpdater comes last because it is the step that takes the
// keyboard out of normal use.
int RunUpdate(CtlContext& context) {
  const auto updater = context.Args().Value("--updater");
  if (!updater) return CtlContext::Fail("update needs --updater PATH", kExitUsage);
  const auto backup = context.Args().Value("--backup");
  switch (session::CheckUpdater(*updater)) {
    case session::UpdaterCheck::Missing:
      return CtlContext::Fail("update: " + *updater + ": no such file; nothing was sent",
                              kExitBadInput);
    case session::UpdaterCheck::NotExecutable:
      return CtlContext::Fail(
          "update: " + *updater + " is not an executable file; nothing was sent", kExitBadInput);
    case session::UpdaterCheck::Ok: break;
  }
  const session::LanguageSession languages = CtlLanguages();
  const std::filesystem::path package = session::PackageFolder(languages.Paths());
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, so a path that
  // cannot be examined ends in the same message as a missing folder.
  if (!std::filesystem::is_directory(package, error)) {
    return CtlContext::Fail("update: the installation has no updater folder " + package.string() +
                            "; nothing was sent");
  }
  if (!context.Args().HasFlag("--yes")) {
    // Without --yes, input from a pipe or file is refused rather than read as an answer, so stray
    // data cannot confirm the update.
    if (::isatty(STDIN_FILENO) == 0) {
      return CtlContext::Fail(
          "update: the keyboard will leave and wait for the updater; confirm with --yes when "
          "standard input is not a terminal",
          kExitUsage);
    }
    if (!Confirmed()) return CtlContext::Fail("update: not confirmed; nothing was sent");
  }
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  // The backup needs the connection and must finish before the hand-off, since afterwards the
  // keyboard waits in its boot loader. Without --backup this step is skipped.
  if (backup) {
    switch (session::BackupKeyboard(context.Link(), context.App(), languages, *backup)) {
      case session::BackupResult::Written: break;
      case session::BackupResult::NoDefaultKeyMap:
        return CtlContext::Fail("update: no backup to " + *backup + ": " + kNoDefaultKeyMapMessage +
                                "; nothing was sent");
      // Any result other than Written ends the command before the hand-off.
      default:
        return CtlContext::Fail("update: the backup to " + *backup +
                                " could not be written; nothing was sent");
    }
    // Left out with --json so that the output stays a single line.
    if (!context.Args().json) std::printf("backed up to %s\n", backup->c_str());
  }
  const session::HandOffResult result =
      session::HandOffToUpdater(context.Link(), *updater, package);
  // Updater and folder can vanish after the first checks, for instance while the question waits,
  // so the hand-off reports these cases again.
  switch (result.step) {
    case session::HandOffResult::NoUpdater:
      return CtlContext::Fail("update: " + *updater + " is gone; nothing was sent", kExitBadInput);
    case session::HandOffResult::NoPackageFolder:
      return CtlContext::Fail("update: the updater folder " + package.string() +
                              " is gone; nothing was sent");
    case session::HandOffResult::BootloaderFailed:
      return CtlContext::FailWithResult("update: the keyboard could not be put in its boot loader",
                                        result.bootloaderResult);
    // The boot-loader step has already succeeded here, and the message says so; startError is an
    // errno value, which strerror turns into words.
    case session::HandOffResult::StartFailed:
      return CtlContext::Fail("update: the keyboard is in its boot loader, but " + *updater +
                              " could not be started: " + std::strerror(result.startError));
    case session::HandOffResult::Started: break;
  }
  context.NoteConfigurationWritten();
  if (context.Args().json) {
    std::fputs(JsonLine(Json{{"updater", *updater}, {"folder", package.string()}}).c_str(), stdout);
  } else {
    std::printf("the keyboard is in its boot loader; started %s in %s\n", updater->c_str(),
                package.c_str());
  }
  return kExitOk;
}

}  // namespace vardex::ctl
