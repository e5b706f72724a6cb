// vardexctl show FILE [--json]: the records of a profile file that are not all zero and its
// macros.
#include <cstdio>
#include <string>

#include "commands.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "keys/text_encoding.h"
#include "persistence/number_text.h"
#include "persistence/profile_file.h"
#include "session/language_session.h"

namespace vardex::ctl {
namespace {

namespace hm = hostmodel;

struct ShownRecord {
  int profile;
  int row;
  hm::KeyAssignment record;
  const std::u16string* text;  // kinds 3 and 6
};

std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (const char c : keys::ToUtf8(text)) {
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

std::u16string KeyName(const keys::LanguageTexts& texts, int row) {
  if (row < hm::kExtraKeyRowBankA) {
    return keys::DisplayName(texts, keys::KeyOfRow(row));
  }
  if (row < hm::kExtraKeyRowBankB) return u"G" + persistence::DecimalText(row - 255);
  if (row < hm::kExtraKeyRowEnd) return u"G" + persistence::DecimalText(row - 264) + u" (bank B)";
  return u"";
}

std::vector<ShownRecord> RecordsToShow(const persistence::ParsedProfile& parsed) {
  std::vector<ShownRecord> shown;
  for (int n = 0; n < hm::kAssignmentRecordCount; ++n) {
    const hm::KeyAssignment record = parsed.table.RecordAt(n);
    if (record == hm::KeyAssignment{}) continue;
    const std::u16string* text = nullptr;
    for (const auto& [slot, value] : parsed.texts) {
      if (slot == n) text = &value;
    }
    shown.push_back({n / hm::kRowsPerProfile, n % hm::kRowsPerProfile, record, text});
  }
  return shown;
}

void PrintJson(const persistence::ParsedProfile& parsed) {
  std::string out = "{\"records\":[";
  bool first = true;
  for (const ShownRecord& r : RecordsToShow(parsed)) {
    out += first ? "" : ",";
    first = false;
    out += "{\"profile\":" + std::to_string(r.profile) + ",\"row\":" + std::to_string(r.row) +
           ",\"kind\":" + std::to_string(r.record.kind) +
           ",\"extra\":" + std::to_string(r.record.extra) +
           ",\"value\":" + std::to_string(r.record.value) +
           ",\"text\":" + (r.text ? JsonString(*r.text) : std::string("null")) + "}";
  }
  out += "],\"macros\":[";
  for (size_t i = 0; i < parsed.macros.size(); ++i) {
    const hm::MacroRecord& m = parsed.macros[i];
    out += i ? "," : "";
    out += "{\"id\":" + std::to_string(m.id) + ",\"name\":" + JsonString(m.name) +
           ",\"cycles\":" + std::to_string(m.cycles) + ",\"steps\":[";
    for (size_t s = 0; s < m.steps.size(); ++s) {
      out += s ? "," : "";
      out += "[" + std::to_string(m.steps[s].key) + "," + std::to_string(m.steps[s].direction) +
             "," + std::to_string(m.steps[s].delay) + "]";
    }
    out += "]}";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

void PrintText(const persistence::ParsedProfile& parsed, const keys::LanguageTexts& texts) {
  std::printf("records:\n");
  for (const ShownRecord& r : RecordsToShow(parsed)) {
    std::printf("  profile %d row %3d %-20s kind %u extra 0x%04x value %u", r.profile, r.row,
                keys::ToUtf8(KeyName(texts, r.row)).c_str(), r.record.kind, r.record.extra,
                r.record.value);
    if (r.text) std::printf(" text %s", JsonString(*r.text).c_str());
    std::printf("\n");
  }
  std::printf("macros: %zu\n", parsed.macros.size());
  for (const hm::MacroRecord& m : parsed.macros) {
    std::printf("  id %u %s cycles %u steps %zu\n", m.id, JsonString(m.name).c_str(), m.cycles,
                m.steps.size());
    for (const hm::MacroAction& step : m.steps) {
      std::printf("    key 0x%03x %-7s delay %u ms\n", step.key,
                  step.direction == hm::kMacroPress ? "press" : "release", step.delay);
    }
  }
}

}  // namespace

int RunShow(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() != 1) return CtlContext::Fail("show takes one FILE", kExitUsage);
  const std::filesystem::path file = positional[0];
  // A file too large to be a profile is named as such without reading its body.
  if (persistence::CheckProfileFile(file) == persistence::ProfileCheck::TooLarge) {
    return CtlContext::Fail(file.string() + ": not a valid profile file (" +
                            persistence::DescribeProfileCheck(persistence::ProfileCheck::TooLarge) +
                            ")");
  }
  const auto bytes = persistence::ReadProfileBytes(file);
  if (!bytes) return CtlContext::Fail(file.string() + ": cannot be read");
  const persistence::ProfileCheck check = persistence::CheckProfileBytes(*bytes);
  if (check != persistence::ProfileCheck::Valid) {
    return CtlContext::Fail(file.string() + ": not a valid profile file (" +
                            persistence::DescribeProfileCheck(check) + ")");
  }
  const auto parsed = persistence::ParseProfileBytes(*bytes);
  if (!parsed) {
    return CtlContext::Fail(file.string() + ": its macros or texts run past the end of the file");
  }
  if (context.Args().json) {
    PrintJson(*parsed);
  } else {
    const session::LanguageSession languages(
        persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
    PrintText(*parsed, languages.Texts());
  }
  return kExitOk;
}

}  // namespace vardex::ctl
