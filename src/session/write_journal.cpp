/*
 * Turns a pending multi-part write into one checksummed byte image and back, and keeps that image
 * as a single file in the user data folder. SaveWriteJournal checks the part sizes, encodes and
 * replaces the file; ReadWriteJournal loads, decodes and reports one of three states. Encoding
 * checks no limits itself, so the checks in SaveWriteJournal must run before it. Nothing is held
 * between calls: each one works out the path again from the folder.
 */
#include "session/write_journal.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "device/device_link.h"
#include "platform/crc32.h"
#include "platform/le_bytes.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"
#include "platform/os/log.h"

namespace vardex::session {
namespace {

namespace os = platform::os;
using platform::FitsAt;
using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::WriteLeU16;
using platform::WriteLeU32;

constexpr std::array<uint8_t, 4> kMagic{'V', 'X', 'W', 'J'};
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kOffVersion = 4;
constexpr size_t kOffVendor = 6;
constexpr size_t kOffProduct = 8;
constexpr size_t kOffKeyMapCount = 10;
constexpr size_t kOffMacroLength = 12;
// The four-byte macro length at offset 12 ends at 16, so the first key map starts right behind it.
// Moving a field changes the format and calls for a new kFormatVersion.
constexpr size_t kHeaderSize = 16;
constexpr size_t kKeyMapHeaderSize = 4;
constexpr size_t kCrcSize = 4;
// Largest macro memory (255 x 128 bytes) and three 512-byte key maps fit well within.
constexpr size_t kMaxJournalBytes = 64 * 1024;
// The largest length the two-byte field of a key map can hold; anything longer would be cut by the
// cast in EncodeWriteJournal.
constexpr size_t kMaxPartBytes = 0xFFFF;

void LogJournal(os::LogLevel level, const std::filesystem::path& file, std::string_view what) {
  os::Log(os::LogArea::Session, level, file.string() + ": " + std::string(what));
}

// The key maps of bytes from offset on, as the header counts them; nullopt when one runs past
// body (the bytes before the checksum) or names no on-board profile.
std::optional<std::vector<devicemodel::PendingKeyMap>> DecodeKeyMaps(std::span<const uint8_t> body,
                                                                     size_t count, size_t& at) {
  std::vector<devicemodel::PendingKeyMap> keyMaps;
  for (size_t i = 0; i < count; ++i) {
    // The part header must fit before its two fields are read.
    if (!FitsAt(body.size(), at, kKeyMapHeaderSize)) return std::nullopt;
    const int profile = ReadLeU16(body, at);
    const size_t length = ReadLeU16(body, at + 2);
    at += kKeyMapHeaderSize;
    // The offset already stands behind the part header here, so the length is measured against the
    // bytes that remain for the data.
    if (profile >= device::kMaxProfiles || !FitsAt(body.size(), at, length)) return std::nullopt;
    const auto bytes = body.subspan(at, length);
    keyMaps.push_back({profile, {bytes.begin(), bytes.end()}});
    // The caller shares this offset: after the last key map it marks where the macro area begins.
    at += length;
  }
  return keyMaps;
}

}  // namespace

std::filesystem::path WriteJournalPath(const std::filesystem::path& userDataFolder) {
  // Without this check an empty folder would give a bare file name, which resolves against the
  // current directory.
  if (userDataFolder.empty()) return {};
  return userDataFolder / "$Profile0.journal";
}

std::vector<uint8_t> EncodeWriteJournal(const devicemodel::PendingWrite& write) {
  // The full size is worked out first so that the buffer never grows while it is filled. One key
  // map of 512 bytes and a macro area of 256 give 16 + 256 + 4 + 4 + 512 = 792.
  size_t size = kHeaderSize + write.macroArea.size() + kCrcSize;
  for (const auto& keyMap : write.keyMaps) size += kKeyMapHeaderSize + keyMap.bytes.size();
  std::vector<uint8_t> bytes(size, 0);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
  WriteLeU16(bytes, kOffVersion, kFormatVersion);
  WriteLeU16(bytes, kOffVendor, write.vendorId);
  WriteLeU16(bytes, kOffProduct, write.productId);
  WriteLeU16(bytes, kOffKeyMapCount, static_cast<uint16_t>(write.keyMaps.size()));
  WriteLeU32(bytes, kOffMacroLength, static_cast<uint32_t>(write.macroArea.size()));
  size_t at = kHeaderSize;
  for (const auto& keyMap : write.keyMaps) {
    WriteLeU16(bytes, at, static_cast<uint16_t>(keyMap.profile));
    WriteLeU16(bytes, at + 2, static_cast<uint16_t>(keyMap.bytes.size()));
    at += kKeyMapHeaderSize;
    // std::copy returns the end of what it wrote, and its distance from the start is the next
    // offset. In the example above it goes from 20 to 532.
    at = static_cast<size_t>(std::copy(keyMap.bytes.begin(), keyMap.bytes.end(),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at)) -
                             bytes.begin());
  }
  std::copy(write.macroArea.begin(), write.macroArea.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(at));
  at += write.macroArea.size();
  // Must stay the last write, since the checksum covers the header and all parts: the first 788
  // bytes of the 792 in the example.
  WriteLeU32(bytes, at, platform::Crc32(std::span<const uint8_t>(bytes).first(at)));
  return bytes;
}

std::optional<devicemodel::PendingWrite> DecodeWriteJournal(std::span<const uint8_t> bytes) {
  // The lower bound also makes the fixed header fields and the checksum readable without further
  // checks.
  if (bytes.size() < kHeaderSize + kCrcSize || bytes.size() > kMaxJournalBytes) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return std::nullopt;
  const auto body = bytes.first(bytes.size() - kCrcSize);
  // Checked before the version and the counts, so a file cut short or altered is turned down
  // before its fields steer the decoding.
  if (ReadLeU32(bytes, body.size()) != platform::Crc32(body)) return std::nullopt;
  if (ReadLeU16(bytes, kOffVersion) != kFormatVersion) return std::nullopt;
  const size_t count = ReadLeU16(bytes, kOffKeyMapCount);
  if (count > static_cast<size_t>(device::kMaxProfiles)) return std::nullopt;
  size_t at = kHeaderSize;
  auto keyMaps = DecodeKeyMaps(body, count, at);
  const size_t macroLength = ReadLeU32(bytes, kOffMacroLength);
  // The macro area must fill the rest of the body exactly, so both surplus and lacking bytes are
  // refused. The test for keyMaps comes first because the offset is only meaningful after a full
  // decode.
  if (!keyMaps || body.size() - at != macroLength) return std::nullopt;
  devicemodel::PendingWrite write;
  write.vendorId = ReadLeU16(bytes, kOffVendor);
  write.productId = ReadLeU16(bytes, kOffProduct);
  write.keyMaps = std::move(*keyMaps);
  write.macroArea.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
  return write;
}

JournalRead ReadWriteJournal(const std::filesystem::path& userDataFolder) {
  const auto file = WriteJournalPath(userDataFolder);
  JournalRead read;
  std::error_code error;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as a
  // journal and not as none.
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    return read;
  }
  const auto bytes = os::ReadFileBounded(file, kMaxJournalBytes);
  // A failed read and a failed decode end alike, as Damaged.
  auto decoded = bytes ? DecodeWriteJournal(*bytes) : std::nullopt;
  if (!decoded) {
    read.state = JournalRead::Damaged;
    LogJournal(os::LogLevel::Warning, file, "the interrupted-write journal is damaged; ignored");
    return read;
  }
  read.state = JournalRead::Pending;
  read.write = std::move(*decoded);
  return read;
}

bool SaveWriteJournal(const std::filesystem::path& userDataFolder,
                      const devicemodel::PendingWrite& write) {
  const auto file = WriteJournalPath(userDataFolder);
  if (file.empty()) return false;
  // Counts and lengths are checked before encoding, because the encoder narrows them to 16 bits.
  bool fits = write.keyMaps.size() <= static_cast<size_t>(device::kMaxProfiles);
  for (const auto& keyMap : write.keyMaps) fits = fits && keyMap.bytes.size() <= kMaxPartBytes;
  std::error_code error;
  // The error is not looked at here: if the folder could not be made, the write below fails and is
  // logged.
  std::filesystem::create_directories(userDataFolder, error);
  if (fits) {
    const std::vector<uint8_t> bytes = EncodeWriteJournal(write);
    // The macro area has no limit of its own; the total size bounds it, so that the reader will
    // accept what was saved.
    if (bytes.size() <= kMaxJournalBytes && os::WriteFileAtomically(file, bytes)) return true;
  }
  LogJournal(os::LogLevel::Warning, file, "the interrupted-write journal could not be saved");
  return false;
}

bool RemoveWriteJournal(const std::filesystem::path& userDataFolder) {
  const auto file = WriteJournalPath(userDataFolder);
  if (file.empty()) return true;
  std::error_code error;
  std::filesystem::remove(file, error);
  // Removing a file that does not exist sets no error, so a missing journal counts as success.
  if (!error) return true;
  LogJournal(os::LogLevel::Warning, file, error.message());
  return false;
}

}  // namespace vardex::session
