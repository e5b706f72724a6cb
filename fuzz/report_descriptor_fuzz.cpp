// HID report descriptors come from devices (or from any program on the virtual bus). The input
// is parsed as a descriptor, then read back as a report of every collection and kind.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/hid/report_descriptor.h"

using namespace vardex::platform::hid;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const ParseResult result = ParseReportDescriptor(bytes);
  if (!result.descriptor) return 0;
  for (const TopLevelCollection& c : result.descriptor->collections) {
    for (ReportKind kind : {ReportKind::Input, ReportKind::Output, ReportKind::Feature}) {
      for (const ButtonCaps& b : c.caps(kind).buttons) {
        (void)GetUsages(c, kind, b.usagePage, bytes);
        (void)MaxUsageListLength(c, kind, b.usagePage);
      }
      for (const ValueCaps& v : c.caps(kind).values) {
        (void)GetUsageValue(c, kind, v.usagePage, v.usageMax, bytes);
        (void)GetScaledUsageValue(c, kind, v.usagePage, v.usageMin, bytes);
      }
    }
  }
  return 0;
}
