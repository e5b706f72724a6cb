// vardexctl lighting [--json]: the three lighting records, decoded.
// vardexctl lighting set [--profile N] FIELD=VALUE...: writes fields of one profile's record in
// one BeginConfig/EndConfig bracket, in the order given.
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_lighting_args.h"
#include "commands.h"
#include "device/result_codes.h"
#include "devicemodel/lighting_io.h"
#include "devicemodel/rgb.h"

namespace vardex::ctl {

namespace {

namespace dm = devicemodel;

void PrintText(const dm::ParameterArea& records) {
  for (int p = 0; p < static_cast<int>(dm::kLightingRecordCount); ++p) {
    const dm::LightingRecord record = dm::RecordOf(records, p);
    std::printf("profile %d:\n", p);
    for (const auto& spec : LightingFieldSpecs()) {
      const std::string value = spec.isColour
                                    ? dm::FormatHexColour(*dm::ReadRgb(record, spec.offset))
                                    : std::to_string(record[spec.offset]);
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
  int32_t blockResult = device::kResultOk;
  if (dm::ReadLighting(context.Link(), copies, &blockResult) != device::kResultOk) {
    return CtlContext::FailWithResult("reading the device block", blockResult);
  }
  // A record whose read failed would only repeat another one: report it instead of printing.
  for (size_t p = 0; p < copies.recordReads.size(); ++p) {
    if (copies.recordReads[p] != device::kResultOk) {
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

int WriteFields(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.size() < 2) {
    return CtlContext::Fail("lighting set needs at least one FIELD=VALUE", kExitUsage);
  }
  // Every argument is checked before the keyboard is touched: a bad one writes nothing.
  std::vector<LightingAssignment> assignments;
  for (size_t i = 1; i < positional.size(); ++i) {
    std::string error;
    auto assignment = ParseLightingAssignment(positional[i], error);
    if (!assignment) return CtlContext::Fail(error, kExitUsage);
    assignments.push_back(std::move(*assignment));
  }
  if (const int code = context.Connect(); code != kExitOk) return code;
  std::vector<dm::LightingFieldWrite> writes;
  for (const auto& a : assignments) writes.push_back({a.field->offset, a.bytes});
  const int32_t result = dm::WriteLightingFields(context.Link(), writes);
  if (result != device::kResultOk) {
    return CtlContext::FailWithResult(
        "writing the lighting of profile " + std::to_string(context.ProfileIndex()), result);
  }
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace

int RunLighting(CtlContext& context) {
  const auto& positional = context.Args().positional;
  if (positional.empty()) return ReadAndPrint(context);
  if (positional[0] == "set") return WriteFields(context);
  return CtlContext::Fail("lighting takes no argument, or 'set FIELD=VALUE...'", kExitUsage);
}

}  // namespace vardex::ctl
