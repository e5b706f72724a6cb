/*
 * Moves lighting data between the keyboard's parameter area and the program's copies. A read fills
 * the device block first, then the records, then the panel, so the panel shows the record just
 * taken. The single-field, report-rate and default writers all end in WriteLightingFields, which
 * checks its input before it opens the configuration bracket. Reads and writes both take the
 * profile from the link's current index, loaded once per call.
 */
#include "devicemodel/lighting_io.h"

#include <algorithm>

#include "device/command_protocol.h"
#include "device/result_codes.h"

namespace vardex::devicemodel {

namespace {

bool IsValidProfileIndex(int profile) { return profile >= 0 && profile < device::kMaxProfiles; }

// Runs inside a bracket the caller has opened. The reads start at offsets 0, 42 and 84.
void ReadRecords(device::DeviceLink& link, LightingCopies& copies) {
  std::array<uint8_t, device::kParamsReplySize> reply{};
  for (int p = 0; p < device::kMaxProfiles; ++p) {
    copies.recordReads[p] =
        device::ReadParams(link, reply, device::kParamsReplySize, ParameterOffset(p, 0));
    auto record = RecordSpan(copies.records, p);
    std::copy_n(reply.begin(), kLightingRecordSize, record.begin());
  }
}

}  // namespace

device::DeviceResult ReadLighting(device::DeviceLink& link, LightingCopies& copies) {
  // The effect slots are cleared only for a read that succeeds: a failed read leaves the copy,
  // and with it the effect list, as it was.
  DeviceBlock block = copies.block;
  std::fill_n(block.begin() + kBlockEffectSlots, kBlockEffectSlotCount, 0);
  const device::DeviceResult read = device::ReadDeviceBlock(link, block);
  if (read != device::DeviceResult::Ok) return read;
  copies.block = block;
  device::BeginConfig(link);
  ReadRecords(link, copies);
  device::EndConfig(link);
  // With an index out of range the panel keeps its old values, though the records are fresh and
  // the result is still Ok.
  const int profile = link.currentProfileIndex.load();
  if (IsValidProfileIndex(profile)) {
    TakeRecordIntoPanel(RecordOf(copies.records, profile), copies.panel);
  }
  return device::DeviceResult::Ok;
}

device::DeviceResult WriteLightingFields(device::DeviceLink& link,
                                         std::span<const LightingFieldWrite> fields) {
  const int profile = link.currentProfileIndex.load();
  if (!IsValidProfileIndex(profile)) return device::DeviceResult::ProfileOutOfRange;
  for (const auto& field : fields) {
    // Subtracting after the offset check cannot wrap, as adding offset and size could. Offset 40
    // with 3 bytes is refused because only 2 remain.
    if (field.bytes.empty() || field.offset >= kLightingRecordSize ||
        field.bytes.size() > kLightingRecordSize - field.offset) {
      return device::DeviceResult::WriteFailed;
    }
  }
  device::BeginConfig(link);
  device::DeviceResult result = device::DeviceResult::Ok;
  for (const auto& field : fields) {
    // The report rate (field 15) of profile 1 goes to 42 + 15 = 57.
    result = device::WriteParams(link, field.bytes, ParameterOffset(profile, field.offset));
    if (result != device::DeviceResult::Ok) break;
  }
  device::EndConfig(link);
  return result;
}

device::DeviceResult WriteLightingField(device::DeviceLink& link, size_t offset,
                                        std::span<const uint8_t> bytes) {
  const LightingFieldWrite field{offset, bytes};
  return WriteLightingFields(link, std::span<const LightingFieldWrite>(&field, 1));
}

device::DeviceResult WriteReportRate(device::DeviceLink& link, LightingPanelState& panel,
                                     uint8_t rate) {
  // The panel takes the rate before the write, so it keeps it even when the write fails.
  panel.reportRate = rate;
  const std::array<uint8_t, 1> byte{rate};
  return WriteLightingField(link, kLightReportRate, byte);
}

device::DeviceResult WriteDefaultLighting(device::DeviceLink& link) {
  const LightingRecord record = DefaultLightingRecord();
  // Bytes 35 to 41 of the keyboard's record are not sent.
  return WriteLightingField(link, 0,
                            std::span<const uint8_t>(record).first(kDefaultRecordWriteLength));
}

}  // namespace vardex::devicemodel
