// DeviceSnapshot: the private copy of the host model that the keyboard writer works from, and
// TakeDeviceSnapshot, which builds it and calls the writer.
//
// The snapshot belongs to the host model and is rebuilt from scratch for every write to the
// keyboard; it exists only between one write and the next (or exit).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/result_codes.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"

namespace vardex::hostmodel {

struct HostModel;

struct DeviceSnapshot {
  // Copy of the table block with a freshly written header (macro count, string total, flag 0);
  // the records of kinds 3 and 6 carry their packed string offsets.
  std::optional<AssignmentTable> table;
  // Copy of the macro library in list order (its size is the macro count).
  std::vector<MacroRecord> macros;
  // The packed string block; its size is the string total.
  std::vector<uint8_t> strings;

  uint16_t MacroCount() const { return static_cast<uint16_t>(macros.size()); }
  uint32_t StringSize() const { return static_cast<uint32_t>(strings.size()); }
  // Releases the string block, the macro records and the table copy.
  void Release();
};

// The keyboard writer: macro image, BeginConfig, WriteMacroArea, WriteKeyMap (the current
// profile, or all three when allProfiles or macroDeletedInUse asks), EndConfig. Called with
// the model's owner thread.
class KeyboardWriter {
 public:
  virtual ~KeyboardWriter() = default;
  // A device result code: 1 when everything was written; 0 or negative otherwise (including the
  // "EXTRA_MACRO_TOO_LONG" refusal).
  virtual device::DeviceResult WriteConfiguration(const DeviceSnapshot& snapshot,
                                                  bool allProfiles) = 0;
};

// TakeDeviceSnapshot: releases the previous snapshot,
// packs the text slots (offsets go into the live table's records), copies the table with a fresh
// header, copies the macros, and calls the writer with allProfiles, or with all profiles when
// macroNumberingChanged is set (cleared when the writer returned 1). True when the writer returned
// 1; false when memory ran out (the writer is then not called; the live table keeps its records)
// or the writer failed.
bool TakeDeviceSnapshot(HostModel& model, KeyboardWriter& writer, bool allProfiles);

}  // namespace vardex::hostmodel
