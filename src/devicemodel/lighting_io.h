// Reading the lighting back from the keyboard and writing single fields of the current profile's
// lighting record. Lighting changes are written at once, each group of fields in its own
// BeginConfig/EndConfig bracket; they never wait for Apply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/lighting_panel_state.h"
#include "devicemodel/lighting_record.h"

namespace vardex::devicemodel {

// The program's copies of what the keyboard holds about lighting.
struct LightingCopies {
  DeviceBlock block{};
  ParameterArea records{};
  LightingPanelState panel;
  // Result of the ReadParams of each record in the last read (informational: a record is taken
  // from the reply buffer whatever the result).
  std::array<device::DeviceResult, kLightingRecordCount> recordReads{};
};

// Reads the lighting: clears the effect slots of the block copy, reads the device block into it
// (failure: that read's result, nothing else changes), then inside one
// BeginConfig/EndConfig reads the three records through one 56-byte reply buffer cleared once,
// each record taking its first 42 bytes whether or not its read succeeded (after a failed read a
// record repeats the previous one, or zeros for the first). Finally the record of the link's
// current profile index goes into the panel state. Returns Ok once the block was read.
device::DeviceResult ReadLighting(device::DeviceLink& link, LightingCopies& copies);

// One field of a lighting record: its offset in the record and its bytes.
struct LightingFieldWrite {
  size_t offset = 0;
  std::span<const uint8_t> bytes;
};

// Writes the fields, in order, into the record of the link's current profile index, all inside
// one BeginConfig/EndConfig. A field that does not fit in the record is refused before anything
// is sent (DeviceResult::WriteFailed). The first failing WriteParams ends the group (EndConfig is
// still sent) and its result is returned; 1 when every field was written.
device::DeviceResult WriteLightingFields(device::DeviceLink& link,
                                         std::span<const LightingFieldWrite> fields);
device::DeviceResult WriteLightingField(device::DeviceLink& link, size_t offset,
                                        std::span<const uint8_t> bytes);

// Sets the panel's report rate to rate and writes it (field 15) to the current profile's record.
device::DeviceResult WriteReportRate(device::DeviceLink& link, LightingPanelState& panel,
                                     uint8_t rate);

// The lighting default: the first 35 bytes of the default record in one WriteParams at the
// current profile's record, in one bracket.
device::DeviceResult WriteDefaultLighting(device::DeviceLink& link);

}  // namespace vardex::devicemodel
