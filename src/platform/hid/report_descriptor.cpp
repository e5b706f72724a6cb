// The descriptor parser: HID 1.11 chapter 6.2.2 item semantics, shaped into the capability
// records the Win32 HID parser hands out (one record per usage run of a main item).
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <tuple>

#include "platform/hid/descriptor_items.h"

namespace vardex::platform::hid {
namespace {

constexpr size_t kMaxGlobalStackDepth = 16;
constexpr size_t kMaxCollectionDepth = 32;
constexpr uint32_t kMaxReportBits = 0xFFFF;
constexpr uint32_t kMaxLinkCollections = 0xFFFF;
constexpr int kKindCount = 3;

enum MainTag : uint8_t {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC
};
enum GlobalTag : uint8_t {
  kUsagePage = 0x0,
  kLogicalMinimum = 0x1,
  kLogicalMaximum = 0x2,
  kPhysicalMinimum = 0x3,
  kPhysicalMaximum = 0x4,
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB
};
enum LocalTag : uint8_t {
  kUsage = 0x0,
  kUsageMinimum = 0x1,
  kUsageMaximum = 0x2,
  kDelimiter = 0xA
};

constexpr uint32_t kFlagConstant = 1u << 0;
constexpr uint32_t kFlagVariable = 1u << 1;
constexpr uint32_t kFlagNullState = 1u << 6;

// A number item as written: its signedness is only known once both ends of a range are.
struct RawNumber {
  uint32_t data = 0;
  uint8_t size = 0;
  int32_t AsSigned() const {
    ShortItem item;
    item.size = size;
    item.data = data;
    return item.SignedData();
  }
};

// Logical and physical maxima are read as unsigned when their minimum is not negative, so that
// the common "Logical Maximum (255)" written in one byte means 255, not -1.
std::pair<int32_t, int32_t> ResolveRange(const RawNumber& min, const RawNumber& max) {
  const int32_t low = min.AsSigned();
  const int32_t high = low < 0 ? max.AsSigned() : static_cast<int32_t>(max.data);
  return {low, high};
}

struct GlobalState {
  uint16_t usagePage = 0;
  RawNumber logicalMin, logicalMax, physicalMin, physicalMax;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint8_t reportId = 0;
};

// A usage or usage range as written; 16-bit usages take the usage page that is current when
// the main item comes (descriptors in the wild set the page after the usage).
struct LocalUsage {
  uint32_t min = 0;
  uint32_t max = 0;
  bool extended = false;  // 32-bit form: page in the high word of min
};

struct UsageRun {
  uint16_t page = 0;
  uint16_t min = 0;
  uint16_t max = 0;
};

struct LocalState {
  std::vector<LocalUsage> usages;
  std::optional<ShortItem> pendingMin;
  std::optional<ShortItem> pendingMax;
  bool inDelimiter = false;
  bool delimiterTaken = false;  // only the first usage of a delimiter set counts
};

// Where one main item's fields sit, and how their values read.
struct FieldLayout {
  uint8_t reportId = 0;
  uint32_t bitOffset = 0;
  uint32_t bitSize = 0;
  uint32_t count = 0;
  uint16_t linkCollection = 0;
  int32_t logicalMin = 0, logicalMax = 0, physicalMin = 0, physicalMax = 0;
  bool hasNull = false;
};

struct CollectionBuild {
  std::array<std::bitset<256>, kKindCount> ids;
  std::array<bool, kKindCount> hasKind{};
};

class Parser {
 public:
  explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  ParseResult Run();

 private:
  bool Dispatch(const ShortItem& item);
  bool OnMain(const ShortItem& item);
  bool OnGlobal(const ShortItem& item);
  bool OnLocal(const ShortItem& item);
  bool OpenCollection(const ShortItem& item);
  bool CloseCollection(const ShortItem& item);
  bool AddField(const ShortItem& item, ReportKind kind);
  void AddVariableCaps(KindCaps& caps, const FieldLayout& f, const std::vector<UsageRun>& usages);
  void AddRun(KindCaps& caps, const FieldLayout& f, const UsageRun& run, uint32_t firstField,
              uint32_t fields);
  void AddArrayCaps(KindCaps& caps, const FieldLayout& f, const std::vector<UsageRun>& usages);
  std::vector<UsageRun> ResolveUsages() const;
  void AddUsage(const LocalUsage& usage);
  ParseResult Finish();
  bool Fail(size_t offset, const char* message);

  std::span<const uint8_t> bytes_;
  ParsedDescriptor out_;
  std::vector<CollectionBuild> builds_;
  GlobalState global_;
  std::vector<GlobalState> globalStack_;
  LocalState local_;
  std::vector<uint16_t> collectionStack_;  // link collection index of each open collection
  std::array<std::array<uint32_t, 256>, kKindCount> reportBits_{};
  std::optional<size_t> firstUnnumberedMain_;
  std::optional<size_t> firstReportIdItem_;
  ParseError error_;
};

bool Parser::Fail(size_t offset, const char* message) {
  error_.offset = offset;
  error_.message = message;
  return false;
}

ParseResult Parser::Run() {
  ItemReader reader(bytes_);
  ShortItem item;
  for (;;) {
    switch (reader.Next(item)) {
      case ItemReader::Step::End: return Finish();
      case ItemReader::Step::Truncated:
        Fail(item.offset, "truncated item");
        return {std::nullopt, error_};
      case ItemReader::Step::Item:
        if (!Dispatch(item)) return {std::nullopt, error_};
        break;
    }
  }
}

bool Parser::Dispatch(const ShortItem& item) {
  switch (item.type) {
    case ItemType::Main: return OnMain(item);
    case ItemType::Global: return OnGlobal(item);
    case ItemType::Local: return OnLocal(item);
    case ItemType::Reserved: return true;  // no meaning defined; ignored as HID stacks do
  }
  return true;
}

bool Parser::OnMain(const ShortItem& item) {
  bool ok = true;
  switch (item.tag) {
    case kInput: ok = AddField(item, ReportKind::Input); break;
    case kOutput: ok = AddField(item, ReportKind::Output); break;
    case kFeature: ok = AddField(item, ReportKind::Feature); break;
    case kCollection: ok = OpenCollection(item); break;
    case kEndCollection: ok = CloseCollection(item); break;
    default: break;  // reserved main tags (trailing zero bytes are such items)
  }
  local_ = LocalState{};  // every main item ends the local scope
  return ok;
}

bool Parser::OnGlobal(const ShortItem& item) {
  switch (item.tag) {
    case kUsagePage: global_.usagePage = static_cast<uint16_t>(item.data); break;
    case kLogicalMinimum: global_.logicalMin = {item.data, item.size}; break;
    case kLogicalMaximum: global_.logicalMax = {item.data, item.size}; break;
    case kPhysicalMinimum: global_.physicalMin = {item.data, item.size}; break;
    case kPhysicalMaximum: global_.physicalMax = {item.data, item.size}; break;
    case kReportSize: global_.reportSize = item.data; break;
    case kReportCount: global_.reportCount = item.data; break;
    case kReportId:
      if (item.data == 0 || item.data > 0xFF) return Fail(item.offset, "report id out of 1..255");
      global_.reportId = static_cast<uint8_t>(item.data);
      if (!firstReportIdItem_) firstReportIdItem_ = item.offset;
      out_.usesReportIds = true;
      break;
    case kPush:
      if (globalStack_.size() >= kMaxGlobalStackDepth) return Fail(item.offset, "push too deep");
      globalStack_.push_back(global_);
      break;
    case kPop:
      if (globalStack_.empty()) return Fail(item.offset, "pop without push");
      global_ = globalStack_.back();
      globalStack_.pop_back();
      break;
    default: break;  // unit, unit exponent, reserved: no effect on layout
  }
  return true;
}

void Parser::AddUsage(const LocalUsage& usage) {
  if (local_.inDelimiter) {
    if (local_.delimiterTaken) return;
    local_.delimiterTaken = true;
  }
  local_.usages.push_back(usage);
}

bool Parser::OnLocal(const ShortItem& item) {
  switch (item.tag) {
    case kUsage: AddUsage({item.data, item.data, item.size == 4}); break;
    case kUsageMinimum: local_.pendingMin = item; break;
    case kUsageMaximum: local_.pendingMax = item; break;
    case kDelimiter:
      local_.inDelimiter = item.data == 1;
      local_.delimiterTaken = false;
      break;
    default: break;  // designators and strings: no effect on layout
  }
  if (local_.pendingMin && local_.pendingMax) {
    // The page of an extended minimum names the range; the maximum gives only its usage.
    AddUsage({local_.pendingMin->data, local_.pendingMax->data, local_.pendingMin->size == 4});
    local_.pendingMin.reset();
    local_.pendingMax.reset();
  }
  return true;
}

std::vector<UsageRun> Parser::ResolveUsages() const {
  std::vector<UsageRun> runs;
  runs.reserve(local_.usages.size());
  for (const LocalUsage& u : local_.usages) {
    UsageRun run;
    run.page = u.extended ? static_cast<uint16_t>(u.min >> 16) : global_.usagePage;
    run.min = static_cast<uint16_t>(u.min);
    run.max = static_cast<uint16_t>(u.max);
    if (run.min > run.max) continue;  // an empty range names no usage
    runs.push_back(run);
  }
  return runs;
}

bool Parser::OpenCollection(const ShortItem& item) {
  if (collectionStack_.size() >= kMaxCollectionDepth) {
    return Fail(item.offset, "collections nested too deep");
  }
  if (collectionStack_.empty()) {
    TopLevelCollection tlc;
    const std::vector<UsageRun> usages = ResolveUsages();
    tlc.usagePage = usages.empty() ? global_.usagePage : usages.front().page;
    tlc.usage = usages.empty() ? 0 : usages.front().min;
    tlc.linkCollectionCount = 1;
    out_.collections.push_back(std::move(tlc));
    builds_.emplace_back();
    collectionStack_.push_back(0);
    return true;
  }
  TopLevelCollection& tlc = out_.collections.back();
  if (tlc.linkCollectionCount >= kMaxLinkCollections) {
    return Fail(item.offset, "too many collections");
  }
  collectionStack_.push_back(tlc.linkCollectionCount);
  ++tlc.linkCollectionCount;
  return true;
}

bool Parser::CloseCollection(const ShortItem& item) {
  if (collectionStack_.empty()) return Fail(item.offset, "end collection without collection");
  collectionStack_.pop_back();
  return true;
}

bool Parser::AddField(const ShortItem& item, ReportKind kind) {
  if (collectionStack_.empty()) return Fail(item.offset, "main item outside any collection");
  const uint64_t bits = static_cast<uint64_t>(global_.reportSize) * global_.reportCount;
  const int k = static_cast<int>(kind);
  uint32_t& reportBits = reportBits_[k][global_.reportId];
  if (bits > kMaxReportBits || reportBits + bits > kMaxReportBits) {
    return Fail(item.offset, "report longer than 65535 bits");
  }
  if (global_.reportId == 0 && !firstUnnumberedMain_) firstUnnumberedMain_ = item.offset;

  FieldLayout f;
  f.reportId = global_.reportId;
  f.bitOffset = reportBits;
  f.bitSize = global_.reportSize;
  f.count = global_.reportCount;
  f.linkCollection = collectionStack_.back();
  std::tie(f.logicalMin, f.logicalMax) = ResolveRange(global_.logicalMin, global_.logicalMax);
  std::tie(f.physicalMin, f.physicalMax) = ResolveRange(global_.physicalMin, global_.physicalMax);
  f.hasNull = (item.data & kFlagNullState) != 0;
  reportBits += static_cast<uint32_t>(bits);

  CollectionBuild& build = builds_.back();
  build.ids[k].set(f.reportId);
  build.hasKind[k] = true;
  if ((item.data & kFlagConstant) != 0 || bits == 0) return true;  // padding: no capability

  KindCaps& caps = out_.collections.back().kinds[k];
  const std::vector<UsageRun> usages = ResolveUsages();
  if ((item.data & kFlagVariable) != 0) {
    AddVariableCaps(caps, f, usages);
  } else {
    AddArrayCaps(caps, f, usages);
  }
  return true;
}

// Variable fields take the usages in order, one per field; the last usage repeats over fields
// left over. One capability per run of consecutive usages (or of one repeated usage).
void Parser::AddVariableCaps(KindCaps& caps, const FieldLayout& f,
                             const std::vector<UsageRun>& usages) {
  struct Run {
    UsageRun usages;
    uint32_t firstField = 0;
    uint32_t fields = 0;
  };
  std::vector<Run> runs;
  uint32_t field = 0;
  for (const UsageRun& u : usages) {
    if (field >= f.count) break;
    const uint32_t fields = std::min<uint32_t>(f.count - field, u.max - u.min + 1u);
    runs.push_back({{u.page, u.min, static_cast<uint16_t>(u.min + fields - 1)}, field, fields});
    field += fields;
  }
  if (field < f.count && !runs.empty()) {
    Run& last = runs.back();
    if (last.usages.min == last.usages.max) {
      last.fields += f.count - field;  // one usage over several fields
    } else {
      const uint16_t repeated = last.usages.max;
      runs.push_back({{last.usages.page, repeated, repeated}, field, f.count - field});
    }
  }
  for (const Run& run : runs) AddRun(caps, f, run.usages, run.firstField, run.fields);
}

void Parser::AddRun(KindCaps& caps, const FieldLayout& f, const UsageRun& run, uint32_t firstField,
                    uint32_t fields) {
  const auto offset = f.bitOffset + firstField * f.bitSize;
  if (f.bitSize == 1) {
    ButtonCaps b;
    b.usagePage = run.page;
    b.reportId = f.reportId;
    b.isRange = run.min != run.max;
    b.usageMin = run.min;
    b.usageMax = run.max;
    b.logicalMin = f.logicalMin;
    b.logicalMax = f.logicalMax;
    b.bitOffset = offset;
    b.bitSize = 1;
    b.reportCount = static_cast<uint16_t>(fields);
    b.linkCollection = f.linkCollection;
    caps.buttons.push_back(b);
    return;
  }
  ValueCaps v;
  v.usagePage = run.page;
  v.reportId = f.reportId;
  v.isRange = run.min != run.max;
  v.usageMin = run.min;
  v.usageMax = run.max;
  v.hasNull = f.hasNull;
  v.logicalMin = f.logicalMin;
  v.logicalMax = f.logicalMax;
  v.physicalMin = f.physicalMin;
  v.physicalMax = f.physicalMax;
  v.bitOffset = offset;
  v.bitSize = static_cast<uint16_t>(f.bitSize);
  v.reportCount = static_cast<uint16_t>(fields);
  v.linkCollection = f.linkCollection;
  caps.values.push_back(v);
}

// Array slots hold indexes: logical minimum names the first usage, and the usages are numbered
// on in order across the usage list. Win32 reports such usages as buttons.
void Parser::AddArrayCaps(KindCaps& caps, const FieldLayout& f,
                          const std::vector<UsageRun>& usages) {
  int64_t index = f.logicalMin;
  for (const UsageRun& run : usages) {
    const int64_t lastIndex = index + (run.max - run.min);
    if (lastIndex > INT32_MAX) break;  // no slot value can name it
    ButtonCaps b;
    b.usagePage = run.page;
    b.reportId = f.reportId;
    b.isRange = run.min != run.max;
    b.usageMin = run.min;
    b.usageMax = run.max;
    b.isArray = true;
    b.logicalMin = static_cast<int32_t>(index);
    b.logicalMax = static_cast<int32_t>(lastIndex);
    b.bitOffset = f.bitOffset;
    b.bitSize = static_cast<uint16_t>(f.bitSize);
    b.reportCount = static_cast<uint16_t>(f.count);
    b.linkCollection = f.linkCollection;
    caps.buttons.push_back(b);
    index = lastIndex + 1;
  }
}

ParseResult Parser::Finish() {
  if (!collectionStack_.empty()) {
    Fail(bytes_.size(), "collection not closed");
    return {std::nullopt, error_};
  }
  if (out_.usesReportIds && firstUnnumberedMain_) {
    Fail(*firstUnnumberedMain_, "main item without report id in a numbered descriptor");
    return {std::nullopt, error_};
  }
  for (size_t c = 0; c < out_.collections.size(); ++c) {
    TopLevelCollection& tlc = out_.collections[c];
    std::bitset<256> all;
    for (int k = 0; k < kKindCount; ++k) {
      if (!builds_[c].hasKind[k]) continue;
      uint32_t maxBits = 0;
      for (int id = 0; id < 256; ++id) {
        if (!builds_[c].ids[k].test(static_cast<size_t>(id))) continue;
        tlc.kinds[k].reportIds.push_back(static_cast<uint8_t>(id));
        maxBits = std::max(maxBits, reportBits_[k][static_cast<size_t>(id)]);
      }
      // The report id byte is always counted, 0 on the wire or not.
      tlc.kinds[k].reportByteLength = static_cast<uint16_t>(1 + (maxBits + 7) / 8);
      all |= builds_[c].ids[k];
    }
    for (int id = 1; id < 256; ++id) {
      if (all.test(static_cast<size_t>(id))) tlc.reportIds.push_back(static_cast<uint8_t>(id));
    }
  }
  return {std::move(out_), ParseError{}};
}

}  // namespace

ParseResult ParseReportDescriptor(std::span<const uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace vardex::platform::hid
