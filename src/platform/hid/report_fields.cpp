// Reading usages and values out of a report with the capabilities of a parsed descriptor.
// Bits are numbered from the first data byte after the report id, least significant first
// (HID 1.11, 5.8 and 6.2.2.7).
#include <algorithm>
#include <map>

#include "platform/hid/report_descriptor.h"

namespace vardex::platform::hid {
namespace {

constexpr size_t kReportIdBytes = 1;
// Values are returned in 32 bits. A field of this size starting at bit 7 of a byte spans 39 bits,
// which still fits the 64-bit buffer in ReadBits.
constexpr uint16_t kMaxReadableBits = 32;

// Works in 64 bits so that a large offset or count cannot wrap. Three 4-bit fields at bit 12 end
// at bit 24, so they need 3 data bytes and a report of at least 4. The test for the id byte comes
// first because the subtraction would wrap on an empty report.
bool CoversFields(std::span<const uint8_t> report, uint32_t bitOffset, uint16_t bitSize,
                  uint16_t count) {
  const uint64_t endBit = uint64_t{bitOffset} + uint64_t{bitSize} * count;
  return report.size() >= kReportIdBytes && (endBit + 7) / 8 <= report.size() - kReportIdBytes;
}

// bitSize 1..32 bits at bitOffset of the data part; the caller checked the bounds.
uint32_t ReadBits(std::span<const uint8_t> report, uint32_t bitOffset, uint16_t bitSize) {
  const std::span<const uint8_t> data = report.subspan(kReportIdBytes);
  const size_t firstByte = bitOffset / 8;
  // Last byte touched, inclusive: 10 bits at offset 12 end in bit 21, so bytes 1 and 2 are
  // gathered, shifted right by 4 and masked with 0x3FF.
  const size_t lastByte = (size_t{bitOffset} + bitSize - 1) / 8;
  uint64_t gathered = 0;
  for (size_t i = firstByte; i <= lastByte; ++i) {
    gathered |= uint64_t{data[i]} << (8 * (i - firstByte));
  }
  gathered >>= bitOffset % 8;
  // Built in 64 bits because bitSize may be 32, and shifting a 32-bit one that far is undefined.
  const uint64_t mask = (uint64_t{1} << bitSize) - 1;
  return static_cast<uint32_t>(gathered & mask);
}

// Flipping the sign bit and subtracting its weight extends the sign: for 8 bits, 0xFF becomes
// 0x7F, and 127 - 128 is -1; 0x7F becomes 0xFF, and 255 - 128 is 127. Size 0 must leave early, as
// it would give a negative shift.
int64_t SignExtend(uint32_t raw, uint16_t bitSize) {
  if (bitSize == 0 || bitSize >= 32) return static_cast<int32_t>(raw);
  const uint32_t signBit = uint32_t{1} << (bitSize - 1);
  return static_cast<int64_t>(raw ^ signBit) - static_cast<int64_t>(signBit);
}

// The logical value of a field: signed when its logical range reaches below zero.
int64_t LogicalValue(uint32_t raw, uint16_t bitSize, int32_t logicalMin) {
  return logicalMin < 0 ? SignExtend(raw, bitSize) : int64_t{raw};
}

// Expects a field size of 1 to 32 and a report already checked to cover all reportCount fields;
// GetUsages does both. Usages are appended in field order and duplicates stay, for instance when
// one usage is repeated over several set bits.
void AppendButtonUsages(const ButtonCaps& caps, std::span<const uint8_t> report,
                        std::vector<uint16_t>& usages) {
  for (uint16_t i = 0; i < caps.reportCount; ++i) {
    const uint32_t raw =
        ReadBits(report, caps.bitOffset + uint32_t{i} * caps.bitSize, caps.bitSize);
    if (!caps.isArray) {
      if (raw != 0)
        usages.push_back(caps.isRange ? static_cast<uint16_t>(caps.usageMin + i) : caps.usageMin);
      continue;
    }
    const int64_t index = LogicalValue(raw, caps.bitSize, caps.logicalMin);
    // Must come before the cast to 16 bits, which could turn a stray index into an unrelated
    // usage. With logicalMin 1 and usageMin 4, a slot holding 3 names usage 6.
    if (index < caps.logicalMin || index > caps.logicalMax) continue;
    const auto usage = static_cast<uint16_t>(caps.usageMin + (index - caps.logicalMin));
    if (usage != 0) usages.push_back(usage);
  }
}

// The first match in descriptor order wins. If usages 0x30..0x31 are spread over three fields, the
// parser makes a range and then a separate capability repeating 0x31; a lookup of 0x31 finds the
// range and so the second field.
const ValueCaps* FindValueCaps(const KindCaps& kind, uint16_t usagePage, uint16_t usage,
                               uint8_t reportId) {
  for (const ValueCaps& caps : kind.values) {
    if (caps.usagePage == usagePage && caps.reportId == reportId && usage >= caps.usageMin &&
        usage <= caps.usageMax) {
      return &caps;
    }
  }
  return nullptr;
}

// The one field of caps that carries usage; a repeated usage reads its first field.
std::optional<uint32_t> ReadValueField(const ValueCaps& caps, uint16_t usage,
                                       std::span<const uint8_t> report) {
  if (caps.bitSize == 0 || caps.bitSize > kMaxReadableBits) return std::nullopt;
  // In a range each usage has its own field: with usageMin 0x30, 16-bit fields and bitOffset 8,
  // usage 0x31 is field 1 at bit 24. Only that field has to lie inside the report, so a short
  // report can still yield its earlier values.
  const uint32_t field = caps.isRange ? uint32_t{usage} - caps.usageMin : 0;
  const uint32_t offset = caps.bitOffset + field * caps.bitSize;
  if (!CoversFields(report, offset, caps.bitSize, 1)) return std::nullopt;
  return ReadBits(report, offset, caps.bitSize);
}

}  // namespace

bool HasReport(const TopLevelCollection& collection, ReportKind kind, uint8_t reportId) {
  const std::vector<uint8_t>& ids = collection.Caps(kind).reportIds;
  // Binary search relies on ascending ids, which the parser ensures by collecting them from 0 to
  // 255. A kind without reports has an empty list and gives false.
  return std::binary_search(ids.begin(), ids.end(), reportId);
}

std::optional<std::vector<uint16_t>> GetUsages(const TopLevelCollection& collection,
                                               ReportKind kind, uint16_t usagePage,
                                               std::span<const uint8_t> report) {
  // The first byte is always taken as the id, so an unnumbered report must be passed with its
  // leading 0.
  if (report.empty() || !HasReport(collection, kind, report[0])) return std::nullopt;
  std::vector<uint16_t> usages;
  for (const ButtonCaps& caps : collection.Caps(kind).buttons) {
    if (caps.usagePage != usagePage || caps.reportId != report[0]) continue;
    if (caps.bitSize == 0 || caps.bitSize > kMaxReadableBits) continue;
    // One matching capability beyond the end of the report discards the usages gathered so far, so
    // callers never get a partial list. Capabilities of other pages or report ids are not
    // measured.
    if (!CoversFields(report, caps.bitOffset, caps.bitSize, caps.reportCount)) return std::nullopt;
    AppendButtonUsages(caps, report, usages);
  }
  return usages;
}

std::optional<uint32_t> GetUsageValue(const TopLevelCollection& collection, ReportKind kind,
                                      uint16_t usagePage, uint16_t usage,
                                      std::span<const uint8_t> report) {
  if (report.empty()) return std::nullopt;
  const ValueCaps* caps = FindValueCaps(collection.Caps(kind), usagePage, usage, report[0]);
  if (caps == nullptr) return std::nullopt;
  // The bits come back without sign extension: -1 in an 8-bit field reads as 255.
  // GetScaledUsageValue applies the sign.
  return ReadValueField(*caps, usage, report);
}

std::optional<int32_t> GetScaledUsageValue(const TopLevelCollection& collection, ReportKind kind,
                                           uint16_t usagePage, uint16_t usage,
                                           std::span<const uint8_t> report) {
  if (report.empty()) return std::nullopt;
  const ValueCaps* caps = FindValueCaps(collection.Caps(kind), usagePage, usage, report[0]);
  if (caps == nullptr) return std::nullopt;
  const std::optional<uint32_t> raw = ReadValueField(*caps, usage, report);
  if (!raw) return std::nullopt;
  const int64_t logicalMin = caps->logicalMin;
  const int64_t logicalMax = caps->logicalMax;
  const int64_t value = LogicalValue(*raw, caps->bitSize, caps->logicalMin);
  // Outside the logical range is the null state (or garbage): no scaled value.
  if (logicalMax <= logicalMin || value < logicalMin || value > logicalMax) return std::nullopt;
  int64_t physicalMin = caps->physicalMin;
  int64_t physicalMax = caps->physicalMax;
  if (physicalMin == 0 && physicalMax == 0) {  // no physical range: it equals the logical one
    physicalMin = logicalMin;
    physicalMax = logicalMax;
  }
  // |physical span| * (value - min) stays below 2^64; scale in unsigned, then apply the sign.
  const uint64_t offset = static_cast<uint64_t>(value - logicalMin);
  const uint64_t logicalSpan = static_cast<uint64_t>(logicalMax - logicalMin);
  const bool descending = physicalMax < physicalMin;
  const uint64_t physicalSpan =
      static_cast<uint64_t>(descending ? physicalMin - physicalMax : physicalMax - physicalMin);
  // The division truncates, so results round toward physicalMin. With logical 0..255, physical
  // -100..100 and value 128, the step is 200 * 128 / 255 = 100 and the result 0.
  const auto step = static_cast<int64_t>(physicalSpan * offset / logicalSpan);
  const int64_t scaled = descending ? physicalMin - step : physicalMin + step;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

// Sums the fields per report id, because one report carries only one id, and takes the largest
// sum. Eight one-bit buttons and six array slots in report 1 make 14, even if report 2 adds 3
// more. Each field or slot yields at most one usage, so this is an upper bound.
size_t MaxUsageListLength(const TopLevelCollection& collection, ReportKind kind,
                          uint16_t usagePage) {
  std::map<uint8_t, size_t> perReport;
  for (const ButtonCaps& caps : collection.Caps(kind).buttons) {
    if (usagePage == 0 || caps.usagePage == usagePage) perReport[caps.reportId] += caps.reportCount;
  }
  size_t longest = 0;
  for (const auto& [id, length] : perReport) longest = std::max(longest, length);
  return longest;
}

}  // namespace vardex::platform::hid
