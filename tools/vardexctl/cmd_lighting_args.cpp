/*
 * Turns FIELD=VALUE text into the bytes of a lighting record field, and a whole record back into
 * JSON, both driven by one constant table. Parsing splits the text, finds the table row by name
 * and then takes either the colour or the decimal path; the same row supplies the limits for the
 * check and the wording of the error. The JSON form walks the table from top to bottom, so a new
 * row appears in both directions. Parsed assignments keep a pointer to their row, which works
 * because the table is static.
 */
#include "cmd_lighting_args.h"

#include <array>
#include <charconv>

#include "devicemodel/device_block.h"
#include "devicemodel/rgb.h"

namespace vardex::ctl {

namespace dm = devicemodel;

std::span<const LightingFieldSpec> LightingFieldSpecs() {
  // Must stay static: the returned span and the pointers from FindLightingField refer to these
  // elements after the call. Colour rows leave both limits at 0 because they are tested for
  // isColour before any limit is read.
  static constexpr std::array kSpecs{
      // Effects 1..20 exist; 20 is the user colour scheme and the highest.
      LightingFieldSpec{"effect", dm::kLightEffect, false, 1, dm::kUserSchemeEffect, false},
      LightingFieldSpec{"brightness", dm::kLightBrightness, false, 0, dm::kMaxBrightness, false},
      LightingFieldSpec{"speed", dm::kLightSpeed, false, 0, dm::kMaxSpeed, false},
      LightingFieldSpec{"direction", dm::kLightDirection, false, dm::kDirectionRight,
                        dm::kDirectionLeft, true},
      LightingFieldSpec{"multicolour", dm::kLightMultiColour, false, 0, 255, false},
      LightingFieldSpec{"colour", dm::kLightColour, true, 0, 0, false},
      LightingFieldSpec{"rate", dm::kLightReportRate, false, 0, dm::kMaxReportRate, false},
      LightingFieldSpec{"option", dm::kLightEffectOption, false, 0, dm::kMaxEffectOption, false},
      LightingFieldSpec{"multicolour2", dm::kLightMultiColour2, false, 0, 1, false},
      LightingFieldSpec{"trigger", dm::kLightTrigger, false, 0, 1, false},
      LightingFieldSpec{"colour2", dm::kLightColour2, true, 0, 0, false},
      LightingFieldSpec{"colour2multi", dm::kLightColour2Multi, false, 0, 255, false},
      LightingFieldSpec{"colour3", dm::kLightColour3, true, 0, 0, false},
      LightingFieldSpec{"colour3multi", dm::kLightColour3Multi, false, 0, 255, false},
  };
  return kSpecs;
}

const LightingFieldSpec* FindLightingField(std::string_view name) {
  for (const auto& spec : LightingFieldSpecs()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// The multicolour row gives "0..255"; a row with onlyMinOrMax joins its two ends with "or", since
// the values between them are refused.
std::string DescribeRange(const LightingFieldSpec& spec) {
  if (spec.isColour) return "#rrggbb";
  const std::string separator = spec.onlyMinOrMax ? " or " : "..";
  return std::to_string(spec.min) + separator + std::to_string(spec.max);
}

namespace {

// Parsing as unsigned makes from_chars refuse a minus sign, so "-1" fails here. "300" passes and
// is left to InRange.
std::optional<unsigned> ParseDecimal(std::string_view text) {
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Compares the full unsigned value before it is narrowed to a byte, so 256 for multicolour is
// refused instead of wrapping to 0.
bool InRange(const LightingFieldSpec& spec, unsigned value) {
  if (spec.onlyMinOrMax) return value == spec.min || value == spec.max;
  return value >= spec.min && value <= spec.max;
}

}  // namespace

std::optional<LightingAssignment> ParseLightingAssignment(std::string_view text,
                                                          std::string& error) {
  // Only the first equals sign splits: "colour=#ff0000" gives "colour" and "#ff0000", and any
  // later one stays in the value.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    error = "'" + std::string(text) + "' is not FIELD=VALUE";
    return std::nullopt;
  }
  const std::string_view name = text.substr(0, equals);
  const std::string_view value = text.substr(equals + 1);
  const LightingFieldSpec* spec = FindLightingField(name);
  if (spec == nullptr) {
    error = "unknown lighting field '" + std::string(name) + "'";
    return std::nullopt;
  }
  // Empty bytes mark a bad value. Both branches fill them only on success, so one check below
  // serves colours and numbers alike.
  LightingAssignment assignment{spec, {}};
  if (spec->isColour) {
    const auto colour = dm::ParseHexColour(value);
    if (colour) assignment.bytes = {colour->red, colour->green, colour->blue};
  } else {
    const auto number = ParseDecimal(value);
    if (number && InRange(*spec, *number)) assignment.bytes = {static_cast<uint8_t>(*number)};
  }
  if (assignment.bytes.empty()) {
    error = std::string(name) + ": '" + std::string(value) + "' is out of range (" +
            DescribeRange(*spec) + ")";
    return std::nullopt;
  }
  return assignment;
}

std::string LightingRecordJson(const dm::LightingRecord& record) {
  std::string json = "{";
  for (const auto& spec : LightingFieldSpecs()) {
    // The text starts as a lone brace of length 1, so the first field gets no comma and each later
    // one does.
    if (json.size() > 1) json += ',';
    json += '"';
    json += spec.name;
    json += "\":";
    if (spec.isColour) {
      json += '"' + dm::FormatHexColour(*dm::ReadRgb(record, spec.offset)) + '"';
    } else {
      json += std::to_string(record[spec.offset]);
    }
  }
  return json + "}";
}

}  // namespace vardex::ctl
