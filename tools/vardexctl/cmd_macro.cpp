// vardexctl macro list | show NAME | export NAME|--all [FILE|-]: the macros the keyboard holds,
// read from its macro area. export (and show --json) writes the form macro import reads.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "ctl_language.h"
#include "device/result_codes.h"
#include "keys/text_encoding.h"
#include "macro_json.h"
#include "session/key_actions.h"
#include "session/macro_transfer.h"

namespace vardex::ctl {
namespace {

namespace hm = hostmodel;

// Connects and reads the keyboard's macros; on failure prints why and sets exitCode.
std::optional<std::vector<hm::MacroRecord>> ReadMacros(CtlContext& context,
                                                       const session::LanguageSession& languages,
                                                       const char* what, int& exitCode) {
  // Each failure leaves its code in exitCode before nullopt is returned, so callers can return
  // that code as it is. On success it still holds the kExitOk that Connect gave.
  exitCode = context.Connect();
  if (exitCode != kExitOk) return std::nullopt;
  session::KeyboardMacros read = session::ReadKeyboardMacros(context.Link(), languages.Texts());
  // A failed transfer and unreadable content are told apart: result covers the reading itself,
  // parsed whether the bytes read form a macro image. The transfer is tested first, as its failure
  // is the cause to report.
  if (read.result != device::DeviceResult::Ok) {
    exitCode =
        CtlContext::FailWithResult(std::string(what) + ": reading the macro area", read.result);
    return std::nullopt;
  }
  if (!read.parsed) {
    exitCode = CtlContext::Fail(std::string(what) +
                                ": the keyboard's macro area does not hold a "
                                "valid macro image");
    return std::nullopt;
  }
  // The list is a member of read, which a return statement would copy without the explicit move.
  return std::move(read.macros);
}

int NoSuchMacro(const char* what, const std::string& name) {
  return CtlContext::Fail(std::string(what) + ": the keyboard holds no macro named '" + name + "'",
                          kExitBadInput);
}

}  // namespace

// A keyboard without macros is no error: the JSON form prints an empty list, the text form prints
// nothing, and both return kExitOk.
int RunMacroList(CtlContext& context) {
  const session::LanguageSession languages = CtlLanguages();
  int code = kExitOk;
  const auto macros = ReadMacros(context, languages, "macro list", code);
  if (!macros) return code;
  if (context.Args().json) {
    Json list = Json::array();
    for (const hm::MacroRecord& m : *macros) {
      list.push_back({{"id", m.id},
                      {"name", keys::ToUtf8(m.name)},
                      {"cycles", m.cycles},
                      {"stepCount", m.steps.size()}});
    }
    std::fputs(JsonLine(Json{{"macros", list}}).c_str(), stdout);
    return kExitOk;
  }
  for (const hm::MacroRecord& m : *macros) {
    std::printf("%3u  %-30s cycles %-3u steps %zu\n", m.id, keys::ToUtf8(m.name).c_str(), m.cycles,
                m.steps.size());
  }
  return kExitOk;
}

int RunMacroShow(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const session::LanguageSession languages = CtlLanguages();
  int code = kExitOk;
  const auto macros = ReadMacros(context, languages, "macro show", code);
  if (!macros) return code;
  // The result is a pointer to a record, not a record of its own, so keep macros alive until the
  // last use of macro.
  const hm::MacroRecord* macro = session::FindMacroByName(*macros, positional[0]);
  if (!macro) return NoSuchMacro("macro show", positional[0]);
  const session::KeyNames names(languages.Texts(), context.Args().names);
  if (context.Args().json) {
    std::fputs(JsonLine(MacroToJson(*macro, names)).c_str(), stdout);
    return kExitOk;
  }
  std::printf("%s: id %u, cycles %u, %zu steps\n", keys::ToUtf8(macro->name).c_str(), macro->id,
              macro->cycles, macro->steps.size());
  // Steps are printed in stored order, a press and its release as separate lines, each with its
  // own delay. The second column is 7 wide to fit "release".
  for (const hm::MacroAction& step : macro->steps) {
    std::printf("  %-16s %-7s %u ms\n", names.UniqueNameOf(step.key).c_str(),
                step.IsPress() ? "press" : "release", step.delay);
  }
  return kExitOk;
}

// The argument count is settled before the keyboard is contacted, so a usage error costs no read
// of the macro area. After that the two forms differ only in what they pass to WriteOutput.
int RunMacroExport(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const bool all = context.Args().HasFlag("--all");
  // NAME [FILE], or with --all only [FILE].
  const size_t named = all ? 0 : 1;
  // The value of named is both the number of arguments required and the index of the optional
  // FILE. With NAME out.json it is 1, so positional[1] is the output; with --all out.json it is 0,
  // so positional[0] is. One argument more than that is refused.
  if (positional.size() < named || positional.size() > named + 1) {
    return CtlContext::Fail("macro export takes NAME [FILE|-], or --all [FILE|-]", kExitUsage);
  }
  const std::string output = positional.size() > named ? positional[named] : std::string("-");
  const session::LanguageSession languages = CtlLanguages();
  int code = kExitOk;
  const auto macros = ReadMacros(context, languages, "macro export", code);
  if (!macros) return code;
  const session::KeyNames names(languages.Texts(), context.Args().names);
  // With --all the output is a JSON array even for one macro or none, while a named export writes
  // the macro's object alone.
  if (all) {
    Json list = Json::array();
    for (const hm::MacroRecord& m : *macros) list.push_back(MacroToJson(m, names));
    return WriteOutput(output, JsonLine(list)) ? kExitOk : kExitFailure;
  }
  const hm::MacroRecord* macro = session::FindMacroByName(*macros, positional[0]);
  if (!macro) return NoSuchMacro("macro export", positional[0]);
  return WriteOutput(output, JsonLine(MacroToJson(*macro, names))) ? kExitOk : kExitFailure;
}

}  // namespace vardex::ctl
