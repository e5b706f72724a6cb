// The lighting record's fields as vardexctl names them: their offsets, widths and accepted
// values, the parsing of FIELD=VALUE arguments and the decoded form of a whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devicemodel/lighting_record.h"

namespace vardex::ctl {

struct LightingFieldSpec {
  std::string_view name;
  size_t offset;
  bool isColour;  // three bytes written as #rrggbb
  uint8_t min;    // byte fields only
  uint8_t max;
  bool onlyMinOrMax;  // the two ends are the only values (direction: 0 or 255)
};

// In record order; also the key order of the JSON form.
std::span<const LightingFieldSpec> LightingFieldSpecs();
const LightingFieldSpec* FindLightingField(std::string_view name);
// "0..5", "0 or 255", "#rrggbb".
std::string DescribeRange(const LightingFieldSpec& spec);

// One parsed FIELD=VALUE: the field and its bytes (1 or 3).
struct LightingAssignment {
  const LightingFieldSpec* field = nullptr;
  std::vector<uint8_t> bytes;
};

// Parses FIELD=VALUE. On failure returns nullopt and sets error to a message naming the field
// and what it accepts.
std::optional<LightingAssignment> ParseLightingAssignment(std::string_view text,
                                                          std::string& error);

// {"effect":1,...,"colour3multi":0}: every field's raw byte, colours as "#rrggbb".
std::string LightingRecordJson(const devicemodel::LightingRecord& record);

}  // namespace vardex::ctl
