#include "hostmodel/device_snapshot.h"

#include <new>

#include "hostmodel/host_model.h"
#include "hostmodel/table_header.h"

namespace vardex::hostmodel {

void DeviceSnapshot::Release() {
  std::vector<uint8_t>().swap(strings);
  std::vector<MacroRecord>().swap(macros);
  table.reset();
}

namespace {

// Steps 2 to 4 of taking the snapshot; false when memory ran out (snapshot left released).
bool BuildSnapshot(HostModel& model, DeviceSnapshot& snapshot) {
  try {
    // Packing writes the string offsets into the live table first, so the copy carries them too.
    std::vector<uint8_t> strings = PackTextSlots(model.strings, model.table);
    AssignmentTable table(model.table);
    const auto macros = model.macros.Records();
    WriteTableHeader(table.HeaderArea(), static_cast<uint16_t>(macros.size()),
                     static_cast<uint32_t>(strings.size()), 0);
    std::vector<MacroRecord> macroCopy(macros.begin(), macros.end());
    snapshot.table.emplace(std::move(table));
    snapshot.macros = std::move(macroCopy);
    snapshot.strings = std::move(strings);
    return true;
  } catch (const std::bad_alloc&) {
    snapshot.Release();
    return false;
  }
}

}  // namespace

bool TakeDeviceSnapshot(HostModel& model, KeyboardWriter& writer, bool allProfiles) {
  model.snapshot.Release();
  if (!BuildSnapshot(model, model.snapshot)) return false;
  // Key maps name macros by position: after a renumbering every profile's key map is rewritten.
  const bool renumbered = model.macroNumberingChanged;
  if (writer.WriteConfiguration(model.snapshot, allProfiles || renumbered) !=
      device::DeviceResult::Ok) {
    return false;
  }
  model.macroNumberingChanged = false;
  return true;
}

}  // namespace vardex::hostmodel
