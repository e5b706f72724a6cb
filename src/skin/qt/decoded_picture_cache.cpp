/*
 * Keeps decoded skin pictures as files of a fixed header followed by raw pixels.
 * WriteDecodedPicture stamps the header with the size and hash of the encoded bytes, and
 * ReadDecodedPicture returns the pixels only when both match the bytes it is given. Both find the
 * file through PlaceOf, so they must be called with the same folder and the same spelling of the
 * source path. A picture is tested with IsKeptPicture, converted with KeptForm and then written,
 * in that order.
 */
#include "skin/qt/decoded_picture_cache.h"

#include <QColorSpace>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "platform/le_bytes.h"
#include "platform/os/atomic_file.h"
#include "platform/os/unique_fd.h"

namespace vardex::skin {
namespace {

constexpr std::array<uint8_t, 8> kMagic = {'V', 'X', 'P', 'I', 'X', 'E', 'L', '1'};
// A multiple of four: the mapping starts on a page boundary, so the pixels after the header are
// aligned to 32 bits as QImage requires.
constexpr size_t kHeaderBytes = 40;
constexpr size_t kEncodedSizeAt = 8;
constexpr size_t kEncodedHashAt = 16;
constexpr size_t kWidthAt = 24;
constexpr size_t kHeightAt = 28;
constexpr size_t kFormatAt = 32;
constexpr size_t kBytesPerLineAt = 36;
// Far above any skin picture.
constexpr uint32_t kMaxSide = 8192;
constexpr uint64_t kMaxPixelBytes = uint64_t{kMaxSide} * kMaxSide * 4;

uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

uint64_t ReadLeU64(std::span<const uint8_t> bytes, size_t offset) {
  return platform::ReadLeU32(bytes, offset) |
         (static_cast<uint64_t>(platform::ReadLeU32(bytes, offset + 4)) << 32);
}

void WriteLeU64(std::span<uint8_t> bytes, size_t offset, uint64_t value) {
  platform::WriteLeU32(bytes, offset, static_cast<uint32_t>(value));
  platform::WriteLeU32(bytes, offset + 4, static_cast<uint32_t>(value >> 32));
}

bool IsKeptFormat(QImage::Format format) {
  return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

std::filesystem::path PlaceOf(const std::filesystem::path& folder,
                              const std::filesystem::path& source) {
  const std::string& path = source.native();
  const uint64_t hash = Fnv1a64({reinterpret_cast<const uint8_t*>(path.data()), path.size()});
  // Sixteen hex digits, the seven characters of ".pixels" and the terminator fill the 24 bytes
  // exactly.
  std::array<char, 24> name{};
  std::snprintf(name.data(), name.size(), "%016llx.pixels", static_cast<unsigned long long>(hash));
  return folder / name.data();
}

// A mapping of a whole file; the picture made from it owns it and unmaps it when it goes.
struct MappedFile {
  MappedFile(void* mappedAddress, size_t mappedSize) : address(mappedAddress), size(mappedSize) {}
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { ::munmap(address, size); }

  void* address;
  size_t size;
};

// The bytes of one line of a kept picture: four a pixel.
uint32_t LineBytes(uint32_t width) { return width * 4; }

// The form a kept picture has: the screen's own, which pixmaps and canvases take as it is.
QImage::Format KeptFormatOf(const QImage& picture) {
  return picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

std::filesystem::path& FolderSetting() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::optional<QImage> ReadDecodedPicture(const std::filesystem::path& folder,
                                         const std::filesystem::path& source,
                                         std::span<const uint8_t> encoded) {
  // Non-blocking and regular files only, as every read of this program: a FIFO in the folder
  // must not hold the start-up.
  platform::os::UniqueFd fd(
      ::open(PlaceOf(folder, source).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) return std::nullopt;
  struct stat st {};
  // The lower bound lets the header be read without running past the mapping; the upper one
  // rejects a huge file before it is mapped.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) < kHeaderBytes ||
      static_cast<uint64_t>(st.st_size) > kHeaderBytes + kMaxPixelBytes) {
    return std::nullopt;
  }
  const auto size = static_cast<size_t>(st.st_size);
  // The pixels are used where they lie in the file: mapped, they cost neither a copy nor
  // memory of the program's own, and the pages nobody draws from are never read.
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
  if (mapped == MAP_FAILED) return std::nullopt;
  // Owns the mapping from here on, so the early returns below unmap it; release() at the end hands
  // it to the picture's cleanup function.
  auto file = std::make_unique<MappedFile>(mapped, size);
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(mapped), size);
  const std::span<const uint8_t> header = bytes.first(kHeaderBytes);
  // The cheap tests come first: the encoded bytes are hashed only when the magic and the size
  // already match.
  if (!std::equal(kMagic.begin(), kMagic.end(), header.begin()) ||
      ReadLeU64(header, kEncodedSizeAt) != encoded.size() ||
      ReadLeU64(header, kEncodedHashAt) != Fnv1a64(encoded)) {
    return std::nullopt;
  }
  const uint32_t width = platform::ReadLeU32(header, kWidthAt);
  const uint32_t height = platform::ReadLeU32(header, kHeightAt);
  const uint32_t format = platform::ReadLeU32(header, kFormatAt);
  const uint32_t bytesPerLine = platform::ReadLeU32(header, kBytesPerLineAt);
  // The format is range-checked before its cast to the enum, and the sides are bounded before the
  // sizes are compared. A 300 x 200 picture needs 1200 bytes per line and a file of 40 + 240000 =
  // 240040 bytes.
  if (format >= QImage::NImageFormats || !IsKeptFormat(static_cast<QImage::Format>(format)) ||
      width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
      bytesPerLine != LineBytes(width) || size != kHeaderBytes + uint64_t{height} * bytesPerLine) {
    return std::nullopt;
  }
  // Read-only pixels: whoever changes the picture gets a copy first.
  return QImage(
      bytes.data() + kHeaderBytes, static_cast<int>(width), static_cast<int>(height),
      static_cast<qsizetype>(bytesPerLine), static_cast<QImage::Format>(format),
      [](void* info) { delete static_cast<MappedFile*>(info); }, file.release());
}

// The side limits equal the reader's, so an accepted picture is not refused for its size when read
// back. 256 x 256 gives 65536 pixels and is large enough; 255 x 256 gives 65280 and passes only
// with pluginDecoded.
bool IsKeptPicture(const QImage& decoded, bool pluginDecoded) {
  return !decoded.isNull() && decoded.colorCount() == 0 && !decoded.colorSpace().isValid() &&
         decoded.width() <= static_cast<int>(kMaxSide) &&
         decoded.height() <= static_cast<int>(kMaxSide) &&
         (pluginDecoded || qsizetype{decoded.width()} * decoded.height() >= kSmallestKeptPicture);
}

// The conversion drops a colour table, so IsKeptPicture has to be asked about the picture before
// this call to see one.
QImage KeptForm(QImage decoded) {
  decoded.convertTo(KeptFormatOf(decoded));
  return decoded;
}

bool WriteDecodedPicture(const std::filesystem::path& folder, const std::filesystem::path& source,
                         std::span<const uint8_t> encoded, const QImage& kept, bool pluginDecoded) {
  // Checked before the folder is touched. The pixels are written as one block, so padding at the
  // line ends would break the reader's layout.
  if (!IsKeptPicture(kept, pluginDecoded) || !IsKeptFormat(kept.format()) ||
      static_cast<uint32_t>(kept.bytesPerLine()) !=
          LineBytes(static_cast<uint32_t>(kept.width()))) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // An existing folder is no error, which is why the error code is tested and not the return
  // value.
  if (error) return false;
  std::array<uint8_t, kHeaderBytes> header{};
  std::copy(kMagic.begin(), kMagic.end(), header.begin());
  WriteLeU64(header, kEncodedSizeAt, encoded.size());
  WriteLeU64(header, kEncodedHashAt, Fnv1a64(encoded));
  platform::WriteLeU32(header, kWidthAt, static_cast<uint32_t>(kept.width()));
  platform::WriteLeU32(header, kHeightAt, static_cast<uint32_t>(kept.height()));
  platform::WriteLeU32(header, kFormatAt, static_cast<uint32_t>(kept.format()));
  platform::WriteLeU32(header, kBytesPerLineAt, static_cast<uint32_t>(kept.bytesPerLine()));
  // Header and pixels go out as two views, which saves joining them in one buffer; both must
  // outlive the write.
  const std::array<std::span<const uint8_t>, 2> pieces = {
      std::span<const uint8_t>(header),
      std::span<const uint8_t>(kept.constBits(), static_cast<size_t>(kept.sizeInBytes()))};
  return platform::os::WriteFileAtomically(PlaceOf(folder, source), pieces);
}

void SetDecodedPictureFolder(std::filesystem::path folder) { FolderSetting() = std::move(folder); }

const std::filesystem::path& DecodedPictureFolder() { return FolderSetting(); }

}  // namespace vardex::skin
