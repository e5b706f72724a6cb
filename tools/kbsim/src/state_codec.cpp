/*
 * Turns the storage into the bytes of a state file and back. The layout is a 16-byte header, the
 * stored areas one after another, and a CRC-32 over everything before it. Encoding and decoding
 * walk the same area list, so offsets agree without being written down. Decoding checks header,
 * sizes and checksum before it fills a storage, then checks the values other code relies on.
 */
#include "kbsim/state_codec.h"

#include <algorithm>
#include <array>

#include "platform/le_bytes.h"

namespace vardex::kbsim {

using platform::ReadLeU16;
using platform::ReadLeU32;
using platform::WriteLeU16;
using platform::WriteLeU32;
namespace {

constexpr std::array<uint8_t, 4> kMagic{'K', 'B', 'S', 'T'};
constexpr size_t kOffVersion = 4;
constexpr size_t kOffVendor = 6;
constexpr size_t kOffProduct = 8;
constexpr size_t kOffStride = 10;
constexpr size_t kOffMacroSize = 12;
constexpr size_t kHeaderSize = 16;
constexpr size_t kCrcSize = 4;

// The order is the file layout, so changing it or adding an area calls for a new format version.
// The default key map is not stored because the storage rebuilds it from the model.
constexpr std::array<SimArea, 5> kStoredAreas{
    SimArea::DeviceBlock, SimArea::Params, SimArea::KeyMaps, SimArea::MacroArea, SimArea::Colours};

size_t BodySize(const SimModel& model, size_t macroSize) {
  return kDeviceBlockSize + kParamAreaSize + model.imageLength * kProfileCount + macroSize +
         kColourAreaSize;
}

std::string CheckHeader(std::span<const uint8_t> bytes, const SimModel& model) {
  // Comes first because the reads below need the whole header; the least size is 16 + 4 = 20
  // bytes.
  if (bytes.size() < kHeaderSize + kCrcSize) return "file too short";
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return "not a kbsim state file";
  if (ReadLeU16(bytes, kOffVersion) != kStateFormatVersion) return "unsupported format version";
  if (ReadLeU16(bytes, kOffVendor) != model.vendorId ||
      ReadLeU16(bytes, kOffProduct) != model.productId) {
    return "state of another keyboard model";
  }
  if (ReadLeU16(bytes, kOffStride) != model.imageLength) return "key map size does not match";
  return {};
}

}  // namespace

std::vector<uint8_t> EncodeState(const SimStorage& storage) {
  const SimModel& model = storage.Model();
  const size_t macroSize = storage.MacroCapacity();
  std::vector<uint8_t> bytes(kHeaderSize + BodySize(model, macroSize) + kCrcSize, 0);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
  WriteLeU16(bytes, kOffVersion, kStateFormatVersion);
  WriteLeU16(bytes, kOffVendor, model.vendorId);
  WriteLeU16(bytes, kOffProduct, model.productId);
  WriteLeU16(bytes, kOffStride, static_cast<uint16_t>(model.imageLength));
  WriteLeU16(bytes, kOffMacroSize, static_cast<uint16_t>(macroSize));
  size_t at = kHeaderSize;
  for (SimArea which : kStoredAreas) {
    const auto area = storage.Area(which);
    std::copy(area.begin(), area.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += area.size();
  }
  // The loop leaves `at` just past the last area, which is both the end of the checked bytes and
  // the place of the checksum.
  WriteLeU32(bytes, at, Crc32(std::span<const uint8_t>(bytes).first(at)));
  return bytes;
}

DecodedState DecodeState(std::span<const uint8_t> bytes, const SimModel& model) {
  if (std::string error = CheckHeader(bytes, model); !error.empty()) return {std::nullopt, error};
  const size_t macroSize = ReadLeU16(bytes, kOffMacroSize);
  // The storage takes its macro size as a one-byte unit count, so only whole units up to 255 can
  // be represented.
  if (macroSize % kMacroUnit != 0 || macroSize / kMacroUnit > 0xFF) {
    return {std::nullopt, "bad macro area size"};
  }
  const size_t crcAt = kHeaderSize + BodySize(model, macroSize);
  // An exact match here is what keeps the area copies below inside the input.
  if (bytes.size() != crcAt + kCrcSize) return {std::nullopt, "file size does not match"};
  if (ReadLeU32(bytes, crcAt) != Crc32(bytes.first(crcAt))) return {std::nullopt, "checksum error"};

  SimStorage storage(model, static_cast<uint8_t>(macroSize / kMacroUnit));
  size_t at = kHeaderSize;
  for (SimArea which : kStoredAreas) {
    auto area = storage.Area(which);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), area.size(), area.begin());
    at += area.size();
  }
  // The copy has replaced the block the constructor filled, including its unit count. A file whose
  // header gives two units while its block says three passes the checksum but is refused here.
  const auto block = storage.Area(SimArea::DeviceBlock);
  if (block[kBlockMacroUnits] * kMacroUnit != macroSize) {
    return {std::nullopt, "device block disagrees with the macro area size"};
  }
  if (block[kBlockActiveProfile] >= kProfileCount) return {std::nullopt, "bad active profile"};
  return {std::move(storage), {}};
}

}  // namespace vardex::kbsim
