// HID report descriptors come from devices (or from any program on the virtual bus). The input
// is parsed as a descriptor, then read back, behind each report id, as a report of every
// collection and kind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid/report_descriptor.h"

using namespace vardex::platform::hid;

namespace {

void ReadBack(const TopLevelCollection& c, ReportKind kind, std::span<const uint8_t> report) {
  for (const ButtonCaps& b : c.Caps(kind).buttons) {
    (void)GetUsages(c, kind, b.usagePage, report);
    (void)MaxUsageListLength(c, kind, b.usagePage);
  }
  for (const ValueCaps& v : c.Caps(kind).values) {
    (void)GetUsageValue(c, kind, v.usagePage, v.usageMax, report);
    (void)GetScaledUsageValue(c, kind, v.usagePage, v.usageMin, report);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const ParseResult result = ParseReportDescriptor(bytes);
  if (!result.descriptor) return 0;
  std::vector<uint8_t> report(bytes.begin(), bytes.end());
  for (const TopLevelCollection& c : result.descriptor->collections) {
    for (ReportKind kind : {ReportKind::Input, ReportKind::Output, ReportKind::Feature}) {
      ReadBack(c, kind, bytes);  // short and foreign reports
      for (uint8_t id : c.Caps(kind).reportIds) {
        report.resize(std::max<size_t>(size, c.Caps(kind).reportByteLength));
        report[0] = id;
        ReadBack(c, kind, report);
      }
    }
  }
  return 0;
}
