// Our own HID report descriptor parser: what a HID stack reports about each top-level
// collection of an interface, and the unpacking of usages and values out of a report.
//
// Byte lengths follow the convention of the report layout in hid_backend.h: every report of a
// kind is counted with its leading report id byte (0 when the collection numbers no reports),
// so a collection whose longest input report carries 63 data bytes has input length 64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vardex::platform::hid {

enum class ReportKind : uint8_t { Input = 0, Output = 1, Feature = 2 };

// Main-item flags (bit 0 constant, bit 1 variable, bit 2 relative, ...).
struct MainItemFlags {
  bool constant = false;
  bool variable = false;
  bool relative = false;
};

// A button capability: one-bit variable fields, or an array whose entries are usages.
struct ButtonCaps {
  uint16_t usagePage = 0;
  uint8_t reportId = 0;
  bool isRange = false;
  uint16_t usageMin = 0;   // the single usage when !isRange
  uint16_t usageMax = 0;   // == usageMin when !isRange
  bool isArray = false;    // array field: each slot holds an index into usageMin..usageMax
  int32_t logicalMin = 0;  // arrays: index of usageMin
  int32_t logicalMax = 0;
  uint32_t bitOffset = 0;  // from the first data bit after the report id byte
  uint16_t bitSize = 0;    // size of one field/slot
  uint16_t reportCount = 0;
  uint16_t linkCollection = 0;
};

// A value capability: a multi-bit variable field (or several of the same usage range).
struct ValueCaps {
  uint16_t usagePage = 0;
  uint8_t reportId = 0;
  bool isRange = false;
  uint16_t usageMin = 0;
  uint16_t usageMax = 0;
  bool hasNull = false;
  int32_t logicalMin = 0;
  int32_t logicalMax = 0;
  int32_t physicalMin = 0;
  int32_t physicalMax = 0;
  uint32_t bitOffset = 0;
  uint16_t bitSize = 0;
  uint16_t reportCount = 0;
  uint16_t linkCollection = 0;
};

struct KindCaps {
  uint16_t reportByteLength = 0;   // 0 when the collection has no report of this kind
  std::vector<uint8_t> reportIds;  // ids of this kind's reports, ascending; {0} when unnumbered
  std::vector<ButtonCaps> buttons;
  std::vector<ValueCaps> values;
};

// The implicit copy of `kinds` below loops with a compiler-named index that the naming check
// would otherwise report in every file copying a collection.
struct TopLevelCollection {  // NOLINT(readability-identifier-naming)
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t linkCollectionCount = 0;  // this collection and every nested one
  std::vector<uint8_t> reportIds;    // ids used by this collection; empty when unnumbered
  KindCaps kinds[3];                 // indexed by ReportKind

  const KindCaps& Caps(ReportKind kind) const { return kinds[static_cast<int>(kind)]; }
  bool UsesReportIds() const { return !reportIds.empty(); }
};

struct ParseError {
  size_t offset = 0;  // byte offset of the offending item
  std::string message;
};

struct ParsedDescriptor {
  std::vector<TopLevelCollection> collections;  // in descriptor order; index + 1 == "&col"
  // The descriptor declares report ids: every report on the wire starts with its id. A
  // descriptor never mixes numbered and unnumbered reports (that is a ParseError).
  bool usesReportIds = false;
};

// Parses a whole descriptor. Malformed input (truncated items, unbalanced collections or
// push/pop, absurd sizes, main items outside any collection's report) gives a ParseError.
struct ParseResult {
  std::optional<ParsedDescriptor> descriptor;
  ParseError error;
};
ParseResult ParseReportDescriptor(std::span<const uint8_t> bytes);

// Usages of usagePage that are on in report (report[0] is the report id). Buttons in variable
// fields report their usage when the bit is 1; array slots report the usage their index names
// (0 and out-of-range indexes are skipped). nullopt when report is too short for the capability
// or its id does not belong to the collection.
std::optional<std::vector<uint16_t>> GetUsages(const TopLevelCollection& collection,
                                               ReportKind kind, uint16_t usagePage,
                                               std::span<const uint8_t> report);

// Raw (unsigned bit field) value of one usage, and its value scaled to the physical range.
std::optional<uint32_t> GetUsageValue(const TopLevelCollection& collection, ReportKind kind,
                                      uint16_t usagePage, uint16_t usage,
                                      std::span<const uint8_t> report);
std::optional<int32_t> GetScaledUsageValue(const TopLevelCollection& collection, ReportKind kind,
                                           uint16_t usagePage, uint16_t usage,
                                           std::span<const uint8_t> report);

// Longest usage list GetUsages can return for usagePage (0: every page) in a report of kind.
size_t MaxUsageListLength(const TopLevelCollection& collection, ReportKind kind,
                          uint16_t usagePage);

// The collection has a report of kind with this id (0 for the unnumbered report).
bool HasReport(const TopLevelCollection& collection, ReportKind kind, uint8_t reportId);

}  // namespace vardex::platform::hid
