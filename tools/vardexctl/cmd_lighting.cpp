// vardexctl lighting [--json]: the three lighting records, decoded.
// vardexctl lighting set [--profile N] FIELD=VALUE...: writes fields of one profile's record in
// one BeginConfig/EndConfig bracket, in the order given. An effect is given by number or name and
// must be one the connected keyboard lists.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_lighting_args.h"
#include "commands.h"
#include "ctl_language.h"
#include "device/keyboard_hold.h"
#include "device/result_codes.h"
#include "devicemodel/lighting_io.h"
#include "devicemodel/rgb.h"
#include "effect_names.h"
#include "session/keyboard_connection.h"

namespace vardex::ctl {

namespace {

namespace dm = devicemodel;

void PrintText(const dm::ParameterArea& records) {
  const session::LanguageSession languages = CtlLanguages();
  for (int p = 0; p < static_cast<int>(dm::kLightingRecordCount); ++p) {
    const dm::LightingRecord record = dm::RecordOf(records, p);
    std::printf("profile %d:\n", p);
    for (const auto& spec : LightingFieldSpecs()) {
      std::string value = spec.isColour ? dm::FormatHexColour(*dm::ReadRgb(record, spec.offset))
                                        : std::to_string(record[spec.offset]);
      if (spec.offset == dm::kLightEffect) {
        const std::string name = EffectName(languages, record[spec.offset]);
        if (!name.empty()) value += " (" + name + ")";
      }
      std::printf("  %-13.*s %s\n", static_cast<int>(spec.name.size()), spec.name.data(),
                  value.c_str());
    }
  }
}

void PrintJson(const dm::ParameterArea& records) {
  std::string json = "{\"profiles\":[";
  for (int p = 0; p < static_cast<int>(dm::kLightingRecordCount); ++p) {
    if (p > 0) json += ',';
    json += LightingRecordJson(dm::RecordOf(records, p));
  }
  json += "]}\n";
  std::fputs(json.c_str(), stdout);
}

int ReadAndPrint(CtlContext& context) {
  if (const int code = context.Connect(); code != kExitOk) return code;
  dm::LightingCopies copies;
  if (const auto blockResult = dm::ReadLighting(context.Link(), copies);
      blockResult != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult("reading the device block", blockResult);
  }
  // A record whose read failed would only repeat another one: report it instead of printing.
  for (size_t p = 0; p < copies.recordReads.size(); ++p) {
    if (copies.recordReads[p] != device::DeviceResult::Ok) {
      return CtlContext::FailWithResult(
          "reading the lighting record of profile " + std::to_string(p), copies.recordReads[p]);
    }
  }
  if (context.Args().json) {
    PrintJson(copies.records);
  } else {
    PrintText(copies.records);
  }
  return kExitOk;
}

// "effect=NAME" as "effect=N"; other arguments as they are.
std::string WithEffectNumber(const session::LanguageSession& languages, const std::string& text,
                             std::string& error) {
  constexpr std::string_view kPrefix = "effect=";
  if (!text.starts_with(kPrefix)) return text;
  const std::string_view value = std::string_view(text).substr(kPrefix.size());
  const auto effect = ParseEffect(languages, value);
  if (!effect) {
    error = "effect: '" + std::string(value) +
            "' is no effect (a number 1..20 or a name of 'vardexctl names effects')";
    return {};
  }
  return std::string(kPrefix) + std::to_string(*effect);
}

// The refusal of an effect the keyboard does not list, naming those it does.
std::string NotOffered(const session::LanguageSession& languages, int effect,
                       const std::vector<int>& offered) {
  std::string list;
  for (const int e : offered) {
    list += (list.empty() ? "" : ", ") + std::to_string(e);
    const std::string name = EffectName(languages, e);
    if (!name.empty()) list += " " + name;
  }
  return "lighting set: this keyboard does not offer effect " + std::to_string(effect) +
         "; it offers " + list;
}

// Several fields go to the keyboard as one write of the record's bytes from the first field to
// the end of the last, read and changed while the keyboard is held: a removal or a refused frame
// leaves all of them written or none, never some.
device::DeviceResult WriteFieldsAtOnce(device::DeviceLink& link,
                                       std::span<const dm::LightingFieldWrite> writes) {
  if (writes.size() < 2) return dm::WriteLightingFields(link, writes);
  const device::KeyboardHold hold(link);
  if (!hold) return hold.Busy() ? device::DeviceResult::Busy : device::DeviceResult::NoDevice;
  dm::LightingCopies copies;
  if (const device::DeviceResult read = dm::ReadLighting(link, copies);
      read != device::DeviceResult::Ok) {
    return read;
  }
  const int profile = link.currentProfileIndex.load();
  if (profile < 0 || profile >= device::kMaxProfiles)
    return device::DeviceResult::ProfileOutOfRange;
  if (copies.recordReads[profile] != device::DeviceResult::Ok) return copies.recordReads[profile];
  dm::LightingRecord record = dm::RecordOf(copies.records, profile);
  size_t first = record.size();
  size_t end = 0;
  for (const dm::LightingFieldWrite& write : writes) {
    if (write.offset >= record.size() || write.bytes.size() > record.size() - write.offset) {
      return device::DeviceResult::WriteFailed;
    }
    std::copy(write.bytes.begin(), write.bytes.end(),
              record.begin() + static_cast<std::ptrdiff_t>(write.offset));
    first = std::min(first, write.offset);
    end = std::max(end, write.offset + write.bytes.size());
  }
  return dm::WriteLightingField(link, first,
                                std::span<const uint8_t>(record).subspan(first, end - first));
}

int WriteFields(CtlContext& context) {
  const auto& positional = context.Args().positional;
  const session::LanguageSession languages = CtlLanguages();
  // Every argument is checked before the keyboard is touched: a bad one writes nothing.
  std::vector<LightingAssignment> assignments;
  std::optional<int> effect;
  for (const std::string& argument : positional) {
    std::string error;
    const std::string text = WithEffectNumber(languages, argument, error);
    if (!error.empty()) return CtlContext::Fail(error, kExitUsage);
    auto assignment = ParseLightingAssignment(text, error);
    if (!assignment) return CtlContext::Fail(error, kExitUsage);
    if (assignment->field->offset == dm::kLightEffect) effect = assignment->bytes[0];
    assignments.push_back(std::move(*assignment));
  }
  if (const int code = context.Connect(); code != kExitOk) return code;
  if (effect) {
    session::KeyboardInfo info;
    if (const device::DeviceResult result = session::ReadKeyboardInfo(context.Link(), info);
        result != device::DeviceResult::Ok) {
      return CtlContext::FailWithResult("reading the device block", result);
    }
    if (std::find(info.effects.begin(), info.effects.end(), *effect) == info.effects.end()) {
      return CtlContext::Fail(NotOffered(languages, *effect, info.effects), kExitBadInput);
    }
  }
  std::vector<dm::LightingFieldWrite> writes;
  for (const auto& a : assignments) writes.push_back({a.field->offset, a.bytes});
  const device::DeviceResult result = WriteFieldsAtOnce(context.Link(), writes);
  if (result != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult(
        "writing the lighting of profile " + std::to_string(context.ProfileIndex()), result);
  }
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace

int RunLighting(CtlContext& context) { return ReadAndPrint(context); }

int RunLightingSet(CtlContext& context) { return WriteFields(context); }

}  // namespace vardex::ctl
