// vardexctl repair [--discard]: finishes (or forgets) a configuration write that was cut short,
// from the journal beside the profile cache (session/interrupted_write.h).
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_json.h"
#include "device/result_codes.h"
#include "interrupted_write_note.h"
#include "session/interrupted_write.h"

namespace vardex::ctl {
namespace {

// Two flags give three outcomes: nothing pending, pending and finished, pending and discarded. The
// text form looks at finished only when pending is true. The return value is always kExitOk, so
// callers can return this call directly.
int Report(const CtlContext& context, bool pending, bool finished, const Json& profiles) {
  if (context.Args().json) {
    Json line{{"pending", pending}, {"finished", finished}};
    // A null profiles leaves the key out of the JSON altogether; discarding passes null.
    if (!profiles.is_null()) line["profiles"] = profiles;
    std::fputs(JsonLine(line).c_str(), stdout);
  } else if (!pending) {
    std::puts("no interrupted write is pending");
  } else if (finished) {
    std::printf("finished the interrupted write (macro area and key maps of profiles %s)\n",
                profiles.dump().c_str());
  } else {
    std::puts("the interrupted write was discarded");
  }
  return kExitOk;
}

// Only Failed leaves the switch, for the message that carries the device result.
// NoteConfigurationWritten is called for Finished alone, before the report.
int ReportFinish(CtlContext& context, const session::FinishOutcome& outcome, const Json& profiles) {
  switch (outcome.step) {
    case session::FinishResult::Nothing: return Report(context, false, false, nullptr);
    case session::FinishResult::Finished:
      context.NoteConfigurationWritten();
      return Report(context, true, true, profiles);
    case session::FinishResult::Damaged:
      return CtlContext::Fail(
          "repair: the journal cannot be read; 'vardexctl repair --discard' removes it",
          kExitBadInput);
    case session::FinishResult::OtherKeyboard:
      return CtlContext::Fail(
          "repair: the interrupted write was meant for another keyboard; connect that one, or "
          "forget it with 'vardexctl repair --discard'");
    case session::FinishResult::Busy:
      return CtlContext::Fail(
          "repair: another program kept the keyboard busy; nothing was written");
    case session::FinishResult::Failed: break;
  }
  return CtlContext::FailWithResult(
      "repair: the interrupted write could not be finished; it stays pending", outcome.result);
}

}  // namespace

int RunRepair(CtlContext& context) {
  const std::filesystem::path folder = CtlUserDataFolder();
  const session::JournalRead read = session::ReadWriteJournal(folder);
  // Discarding needs no keyboard, and it also removes a damaged journal, because only the None
  // state is turned away.
  if (context.Args().HasFlag("--discard")) {
    if (read.state == session::JournalRead::None) return Report(context, false, false, nullptr);
    if (!session::RemoveWriteJournal(folder)) {
      return CtlContext::Fail("repair: cannot remove " +
                              session::WriteJournalPath(folder).string());
    }
    return Report(context, true, false, nullptr);
  }
  if (read.state == session::JournalRead::None) return Report(context, false, false, nullptr);
  if (read.state == session::JournalRead::Damaged) {
    // Shares the message of ReportFinish; the Ok here is a filler, since the Damaged case does not
    // read outcome.result.
    return ReportFinish(context, {session::FinishResult::Damaged, device::DeviceResult::Ok},
                        nullptr);
  }
  // Collected for the report only: with key maps of profiles 0 and 2 pending, it prints [0,2].
  // FinishInterruptedWrite gets the folder, not this copy.
  Json profiles = Json::array();
  for (const auto& keyMap : read.write.keyMaps) profiles.push_back(keyMap.profile);
  if (const int code = context.ConnectToWrite(); code != kExitOk) return code;
  return ReportFinish(context, session::FinishInterruptedWrite(context.Link(), folder), profiles);
}

}  // namespace vardex::ctl
