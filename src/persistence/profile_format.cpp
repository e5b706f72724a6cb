/*
 * Checks, parses and builds the byte image of a profile: a table block that begins with the file
 * header, then fixed-size macro records, then a string area of zero-terminated UTF-16 texts. The
 * checks need only the header bytes and the file size, so they can run without the body. Parsing
 * collects everything in a separate result and returns nothing on the first part that does not
 * fit. Building first updates the table in place and then appends the three parts in the order
 * parsing expects.
 */
#include "persistence/profile_format.h"

#include <algorithm>

#include "hostmodel/table_header.h"
#include "platform/le_bytes.h"

namespace vardex::persistence {
namespace hm = hostmodel;
namespace {

// Reads the text that starts at offset of the string area: up to its zero terminator.
std::optional<std::u16string> TextAt(std::span<const uint8_t> area, uint32_t offset) {
  std::u16string text;
  // Both bytes of a unit must lie inside the area: with 6 bytes, offset 4 reads bytes 4 and 5, and
  // offset 6 reads nothing and fails. An empty text still needs its terminator.
  for (size_t at = offset; at + 1 < area.size(); at += 2) {
    const auto unit = static_cast<char16_t>(platform::ReadLeU16(area, at));
    if (unit == 0) return text;
    text.push_back(unit);
  }
  return std::nullopt;  // outside the area, or no terminator inside it
}

}  // namespace

ProfileCheck CheckProfileBytes(std::span<const uint8_t> file) {
  // The span is cut to the shorter of file and header because first() must not be asked for more
  // bytes than there are.
  return CheckProfileHeader(file.first(std::min<size_t>(file.size(), hm::kFileHeaderSize)),
                            file.size());
}

// file: the first bytes of the file, up to its whole header.
ProfileCheck CheckProfileHeader(std::span<const uint8_t> file, uint64_t fileSize) {
  // Must come before the field reads below, which rely on a whole header being present.
  if (fileSize < kProfileMinFileSize || file.size() < hm::kFileHeaderSize) {
    return ProfileCheck::TooShort;
  }
  if (fileSize > kProfileMaxFileSize) return ProfileCheck::TooLarge;
  const uint32_t total = platform::ReadLeU32(file, hm::kHeaderTotalSizeOffset);
  const uint16_t macros = platform::ReadLeU16(file, hm::kHeaderMacroCountOffset);
  const uint32_t strings = platform::ReadLeU32(file, hm::kHeaderStringSizeOffset);
  // The first failing test decides the result, so a file with a wrong magic and a wrong checksum
  // reports Magic.
  if (platform::ReadLeU16(file, hm::kHeaderMagicOffset) != hm::kHeaderMagic)
    return ProfileCheck::Magic;
  if (platform::ReadLeU16(file, hm::kHeaderSizeOffset) != hm::kFileHeaderSize)
    return ProfileCheck::HeaderSize;
  if (platform::ReadLeU16(file, hm::kHeaderProfileAreasOffset) != hm::kHeaderProfileAreas)
    return ProfileCheck::ProfileAreas;
  if (platform::ReadLeU16(file, hm::kHeaderVersionOffset) != hm::kHeaderVersion)
    return ProfileCheck::Version;
  if (total < kProfileMinFileSize) return ProfileCheck::TotalSizeTooSmall;
  if (platform::ReadLeU16(file, hm::kHeaderKeyRecordsOffset) != hm::kHeaderKeyRecords)
    return ProfileCheck::KeyRecords;
  if (macros > kProfileMaxMacros) return ProfileCheck::MacroCount;
  if (file[hm::kHeaderFlagOffset] > kProfileMaxFlag) return ProfileCheck::Flag;
  // Added in 64 bits, since a string size near 4 GiB would wrap in 32 bits and could match a small
  // total. The sum is compared with the header's own total, not with fileSize; ParseProfileBytes
  // tests the room in the file.
  const uint64_t sum = kProfileBlockSize + uint64_t{hm::kMacroRecordSize} * macros + strings;
  if (sum != total) return ProfileCheck::TotalSizeSum;
  if (hm::HeaderChecksum(file.first(hm::kFileHeaderSize)) != file[hm::kHeaderChecksumOffset])
    return ProfileCheck::Checksum;
  return ProfileCheck::Valid;
}

const char* DescribeProfileCheck(ProfileCheck check) {
  switch (check) {
    case ProfileCheck::Valid: return "valid";
    case ProfileCheck::TooShort: return "shorter than 32832 bytes";
    case ProfileCheck::TooLarge: return "larger than 16 MiB";
    case ProfileCheck::Magic: return "wrong magic";
    case ProfileCheck::HeaderSize: return "wrong header size";
    case ProfileCheck::ProfileAreas: return "wrong number of profile areas";
    case ProfileCheck::Version: return "unknown format version";
    case ProfileCheck::TotalSizeTooSmall: return "total size below 32832";
    case ProfileCheck::KeyRecords: return "wrong number of key records";
    case ProfileCheck::MacroCount: return "more than 100 macros";
    case ProfileCheck::Flag: return "flag above 1";
    case ProfileCheck::TotalSizeSum: return "total size does not match its parts";
    case ProfileCheck::Checksum: return "wrong header checksum";
  }
  // Reached for a value that is no enumerator. Without a default label, compilers can warn about
  // an enumerator that has no text.
  return "unknown";
}

// Makes its own bounds tests, so its reads do not depend on an earlier CheckProfileBytes.
std::optional<ParsedProfile> ParseProfileBytes(std::span<const uint8_t> file) {
  if (file.size() < kProfileBlockSize) return std::nullopt;
  const uint16_t macroCount = platform::ReadLeU16(file, hm::kHeaderMacroCountOffset);
  const uint32_t stringSize = platform::ReadLeU32(file, hm::kHeaderStringSizeOffset);
  if (macroCount > kProfileMaxMacros) return std::nullopt;
  const uint64_t macroBytes = uint64_t{hm::kMacroRecordSize} * macroCount;
  // The subtraction cannot wrap because the file was found to hold at least the table block. Bytes
  // behind the string area are accepted and ignored.
  if (file.size() - kProfileBlockSize < macroBytes + stringSize) return std::nullopt;

  auto table = hm::AssignmentTable::FromBytes(file.first(kProfileBlockSize));
  if (!table) return std::nullopt;
  ParsedProfile parsed{std::move(*table), {}, {}};
  parsed.macros.reserve(macroCount);
  for (size_t i = 0; i < macroCount; ++i) {
    auto macro = hm::DecodeMacroRecord(
        file.subspan(kProfileBlockSize + i * hm::kMacroRecordSize, hm::kMacroRecordSize));
    // One record that cannot be decoded refuses the whole file, and the partly filled result is
    // dropped.
    if (!macro) return std::nullopt;
    parsed.macros.push_back(std::move(*macro));
  }
  const auto area = file.subspan(kProfileBlockSize + macroBytes, stringSize);
  for (int n = 0; n < hm::kAssignmentRecordCount; ++n) {
    const hm::KeyAssignment record = parsed.table.RecordAt(n);
    if (!hm::KindHasText(record.kind)) continue;
    // Clearing the lowest bit rounds the offset down to an even one, so 7 reads from 6.
    auto text = TextAt(area, record.value & ~uint32_t{1});
    if (!text) return std::nullopt;
    // The record number is kept with the text because LoadProfileFile uses it as the text slot.
    parsed.texts.emplace_back(n, std::move(*text));
  }
  return parsed;
}

std::vector<uint8_t> BuildProfileBytes(hm::AssignmentTable& table,
                                       std::span<const hm::MacroRecord> macros,
                                       const hm::AssignmentStrings& strings) {
  // The header and the text slots are handled before the table is copied; copying the block
  // earlier would put the old header into the image. The header gets its string size from
  // strings.Total(), which has to agree with the length of packed.
  hm::WriteTableHeader(table.HeaderArea(), static_cast<uint16_t>(macros.size()), strings.Total());
  const std::vector<uint8_t> packed = hm::PackTextSlots(strings, table);
  std::vector<uint8_t> bytes;
  bytes.reserve(kProfileBlockSize + macros.size() * hm::kMacroRecordSize + packed.size());
  const auto block = table.Bytes();
  bytes.insert(bytes.end(), block.begin(), block.end());
  for (const auto& macro : macros) {
    const size_t at = bytes.size();
    bytes.resize(at + hm::kMacroRecordSize);
    // The span is taken after resize, which may move the buffer; at is an index and stays valid.
    hm::EncodeMacroRecord(macro, std::span<uint8_t>(bytes).subspan(at));
  }
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  return bytes;
}

// The default image is the table block as MakeDefault leaves it, with no macro or string bytes
// behind it.
std::vector<uint8_t> BuildDefaultProfileBytes() {
  const hm::AssignmentTable table = hm::AssignmentTable::MakeDefault();
  const auto block = table.Bytes();
  return std::vector<uint8_t>(block.begin(), block.end());
}

}  // namespace vardex::persistence
