/*
 * Converts between the bytes of a description file and a VhidDescription. ReadVhidDescription
 * loads a bounded number of bytes and hands them to ParseVhidDescription; SerializeVhidDescription
 * builds the same layout from the same offsets, so a change to one side must be made on the other.
 */
#include "platform/hid/vhid_description.h"

#include "platform/le_bytes.h"

#include <algorithm>
#include <iterator>

#include "platform/os/file_read.h"

namespace vardex::platform {
namespace {

constexpr uint8_t kMagic[4] = {'V', 'H', 'I', 'D'};
constexpr uint16_t kFormatVersion = 1;
constexpr size_t kOffsetMagic = 0;
constexpr size_t kOffsetVersion = 4;
constexpr size_t kOffsetVendorId = 6;
constexpr size_t kOffsetProductId = 8;
constexpr size_t kOffsetVersionNumber = 10;
constexpr size_t kOffsetInterfaceNumber = 12;
constexpr size_t kOffsetDescriptorLength = 14;
// Must stay equal to kVhidHeaderBytes: the parser checks the size against that constant but
// subtracts this one.
constexpr size_t kOffsetDescriptor = 16;

}  // namespace

std::optional<VhidDescription> ParseVhidDescription(std::span<const uint8_t> file) {
  // Has to come first: ReadLeU16 aborts the program on a field outside the span, and the
  // subtraction below would wrap for a shorter file.
  if (file.size() < kVhidHeaderBytes) return std::nullopt;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), file.begin() + kOffsetMagic)) {
    return std::nullopt;
  }
  if (ReadLeU16(file, kOffsetVersion) != kFormatVersion) return std::nullopt;
  const size_t length = ReadLeU16(file, kOffsetDescriptorLength);
  // With a length of 64 the file needs 80 bytes; at 79, 79 - 16 = 63 is too few. A length of 0
  // passes and gives an empty descriptor.
  if (length > kVhidMaxDescriptorBytes || file.size() - kOffsetDescriptor < length) {
    return std::nullopt;
  }
  VhidDescription d;
  d.attributes.vendorId = ReadLeU16(file, kOffsetVendorId);
  d.attributes.productId = ReadLeU16(file, kOffsetProductId);
  d.attributes.versionNumber = ReadLeU16(file, kOffsetVersionNumber);
  d.interfaceNumber = ReadLeU16(file, kOffsetInterfaceNumber);
  const auto descriptor = file.subspan(kOffsetDescriptor, length);
  d.descriptor.assign(descriptor.begin(), descriptor.end());
  return d;
}

std::optional<VhidDescription> ReadVhidDescription(const std::filesystem::path& file) {
  // Room for trailing bytes a newer writer might add; more than that is not a description.
  const auto bytes = os::ReadFileBounded(file, kVhidHeaderBytes + 0xFFFF);
  if (!bytes) return std::nullopt;
  return ParseVhidDescription(*bytes);
}

std::vector<uint8_t> SerializeVhidDescription(const VhidDescription& description) {
  const size_t length = description.descriptor.size();
  // An empty result cannot be mistaken for a description, which has at least 16 bytes. The limit
  // also keeps the length within the 16-bit field: 4096 is stored as 00 10.
  if (length > kVhidMaxDescriptorBytes) return {};
  std::vector<uint8_t> bytes(kOffsetDescriptor + length);
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin() + kOffsetMagic);
  WriteLeU16(bytes, kOffsetVersion, kFormatVersion);
  WriteLeU16(bytes, kOffsetVendorId, description.attributes.vendorId);
  WriteLeU16(bytes, kOffsetProductId, description.attributes.productId);
  WriteLeU16(bytes, kOffsetVersionNumber, description.attributes.versionNumber);
  WriteLeU16(bytes, kOffsetInterfaceNumber, description.interfaceNumber);
  WriteLeU16(bytes, kOffsetDescriptorLength, static_cast<uint16_t>(length));
  std::copy_n(description.descriptor.begin(), length, bytes.begin() + kOffsetDescriptor);
  return bytes;
}

}  // namespace vardex::platform
