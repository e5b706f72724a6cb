// vardexctl show FILE|- [--json]: the records of a profile file that are not all zero, each with
// its key and action named as vardexctl keys names them, and its macros. A file that is no profile
// file exits 3.
#include <cstdio>
#include <string>

#include "commands.h"
#include "ctl_io.h"
#include "ctl_json.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "keys/text_encoding.h"
#include "persistence/number_text.h"
#include "persistence/profile_file.h"
#include "session/key_actions.h"
#include "session/language_session.h"

namespace vardex::ctl {
namespace {

namespace hm = hostmodel;

// One record that is not all zero, placed by profile and row. text points into the ParsedProfile
// it came from, or is null when the record has no text, so that object must outlive the list.
struct ShownRecord {
  int profile;
  int row;
  hm::KeyAssignment record;
  const std::u16string* text;  // kinds 3 and 6
};

std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (const char c : keys::ToUtf8(text)) {
    // Needed where char is signed: a UTF-8 byte such as 0xc3 would be negative, fall below 0x20
    // and be escaped by mistake.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The key of an assignment row: the key's name, "G1".."G9" (and "(bank B)") for the extra keys.
std::string KeyName(const session::KeyNames& names, int row) {
  if (row < hm::kExtraKeyRowEnd) return names.NameOf(keys::KeyOfRow(row));
  return {};
}

// Goes through the records in table order, so the output runs by profile, then by row.
std::vector<ShownRecord> RecordsToShow(const persistence::ParsedProfile& parsed) {
  std::vector<ShownRecord> shown;
  for (int n = 0; n < hm::kAssignmentRecordCount; ++n) {
    const hm::KeyAssignment record = parsed.table.RecordAt(n);
    if (record == hm::KeyAssignment{}) continue;
    const std::u16string* text = nullptr;
    // slot is a record number across the whole table, like n, not a row within one profile. If two
    // texts share a slot, the later one wins, since the loop runs on. The reference keeps &value
    // pointing into parsed.texts instead of at a loop copy.
    for (const auto& [slot, value] : parsed.texts) {
      if (slot == n) text = &value;
    }
    // The table holds one profile after another: n = kRowsPerProfile + 30 is row 30 of profile 1.
    shown.push_back({n / hm::kRowsPerProfile, n % hm::kRowsPerProfile, record, text});
  }
  return shown;
}

void PrintJson(const persistence::ParsedProfile& parsed, const hm::MacroLibrary& library,
               const session::KeyNames& names) {
  Json records = Json::array();
  for (const ShownRecord& r : RecordsToShow(parsed)) {
    const auto set = session::FormatKeyAction(r.record, library, names);
    records.push_back({{"profile", r.profile},
                       {"row", r.row},
                       {"key", KeyName(names, r.row)},
                       {"kind", session::AssignmentKindName(r.record.kind)},
                       {"action", session::DescribeKeyAction(r.record, library, names)},
                       {"set", set ? Json(*set) : Json(nullptr)},
                       {"extra", r.record.extra},
                       {"value", r.record.value},
                       {"text", r.text ? Json(keys::ToUtf8(*r.text)) : Json(nullptr)}});
  }
  Json macros = Json::array();
  for (const hm::MacroRecord& m : parsed.macros) {
    Json steps = Json::array();
    for (const hm::MacroAction& step : m.steps) {
      // Each step becomes a bare array in the order key, direction, delay, for example [30,1,50];
      // the order is all that tells a reader what each number is.
      steps.push_back(Json::array({step.key, step.direction, step.delay}));
    }
    macros.push_back(
        {{"id", m.id}, {"name", keys::ToUtf8(m.name)}, {"cycles", m.cycles}, {"steps", steps}});
  }
  std::fputs(JsonLine(Json{{"records", records}, {"macros", macros}}).c_str(), stdout);
}

// Shows the same records as PrintJson, with "-" where an action or a set form is lacking, so those
// columns do not vanish.
void PrintText(const persistence::ParsedProfile& parsed, const hm::MacroLibrary& library,
               const session::KeyNames& names) {
  std::printf("records:\n");
  for (const ShownRecord& r : RecordsToShow(parsed)) {
    const auto set = session::FormatKeyAction(r.record, library, names);
    const std::string action = session::DescribeKeyAction(r.record, library, names);
    std::printf("  profile %d row %3d %-16s %-12s %-20s %s", r.profile, r.row,
                KeyName(names, r.row).c_str(),
                std::string(session::AssignmentKindName(r.record.kind)).c_str(),
                action.empty() ? "-" : action.c_str(), set ? set->c_str() : "-");
    // Quoting the text through JsonString keeps a line break in it from splitting the record's
    // line.
    if (r.text) std::printf(" text %s", JsonString(*r.text).c_str());
    std::printf("\n");
  }
  std::printf("macros: %zu\n", parsed.macros.size());
  for (const hm::MacroRecord& m : parsed.macros) {
    std::printf("  id %u %s cycles %u steps %zu\n", m.id, JsonString(m.name).c_str(), m.cycles,
                m.steps.size());
    for (const hm::MacroAction& step : m.steps) {
      // Any direction other than kMacroPress prints as release.
      std::printf("    %-16s %-7s delay %u ms\n", names.UniqueNameOf(step.key).c_str(),
                  step.direction == hm::kMacroPress ? "press" : "release", step.delay);
    }
  }
}

}  // namespace

// Works without a keyboard. Three gates come before any output, and each ends with kExitBadInput:
// reading, the format check, and parsing, which can still fail after a passed check when macros or
// texts run past the end.
int RunShow(CtlContext& context) {
  const std::string& argument = context.Args().positional[0];
  const std::string name = InputName(argument);
  // A file too large to be a profile is named as such without reading its body.
  const InputBytes input = ReadInput(argument, persistence::kProfileMaxFileSize);
  if (!input.bytes) {
    // The oversize case is recognised by the words "larger than" in the error text, so ReadInput's
    // wording and this search must change together.
    const bool tooLarge = input.error.find("larger than") != std::string::npos;
    return CtlContext::Fail(
        tooLarge ? name + ": not a valid profile file (" +
                       persistence::DescribeProfileCheck(persistence::ProfileCheck::TooLarge) + ")"
                 : input.error,
        kExitBadInput);
  }
  const persistence::ProfileCheck check = persistence::CheckProfileBytes(*input.bytes);
  if (check != persistence::ProfileCheck::Valid) {
    return CtlContext::Fail(
        name + ": not a valid profile file (" + persistence::DescribeProfileCheck(check) + ")",
        kExitBadInput);
  }
  const auto parsed = persistence::ParseProfileBytes(*input.bytes);
  if (!parsed) {
    return CtlContext::Fail(name + ": its macros or texts run past the end of the file",
                            kExitBadInput);
  }
  hm::MacroLibrary library;
  // The library is filled before printing, since the actions are described with its help.
  library.Install(parsed->macros);
  const session::LanguageSession languages(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  const session::KeyNames names(languages.Texts(), context.Args().names);
  if (context.Args().json) {
    PrintJson(*parsed, library, names);
  } else {
    PrintText(*parsed, library, names);
  }
  return kExitOk;
}

}  // namespace vardex::ctl
