#include "platform/hid/vhid_description.h"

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
constexpr size_t kOffsetDescriptor = 16;

// The caller checked that offset + 2 is inside bytes.
uint16_t GetLe16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::optional<VhidDescription> ParseVhidDescription(std::span<const uint8_t> file) {
  if (file.size() < kVhidHeaderBytes) return std::nullopt;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), file.begin() + kOffsetMagic)) {
    return std::nullopt;
  }
  if (GetLe16(file, kOffsetVersion) != kFormatVersion) return std::nullopt;
  const size_t length = GetLe16(file, kOffsetDescriptorLength);
  if (length > kVhidMaxDescriptorBytes || file.size() - kOffsetDescriptor < length) {
    return std::nullopt;
  }
  VhidDescription d;
  d.attributes.vendorId = GetLe16(file, kOffsetVendorId);
  d.attributes.productId = GetLe16(file, kOffsetProductId);
  d.attributes.versionNumber = GetLe16(file, kOffsetVersionNumber);
  d.interfaceNumber = GetLe16(file, kOffsetInterfaceNumber);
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
  if (length > kVhidMaxDescriptorBytes) return {};
  std::vector<uint8_t> bytes(kOffsetDescriptor + length);
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin() + kOffsetMagic);
  PutLe16(bytes, kOffsetVersion, kFormatVersion);
  PutLe16(bytes, kOffsetVendorId, description.attributes.vendorId);
  PutLe16(bytes, kOffsetProductId, description.attributes.productId);
  PutLe16(bytes, kOffsetVersionNumber, description.attributes.versionNumber);
  PutLe16(bytes, kOffsetInterfaceNumber, description.interfaceNumber);
  PutLe16(bytes, kOffsetDescriptorLength, static_cast<uint16_t>(length));
  std::copy_n(description.descriptor.begin(), length, bytes.begin() + kOffsetDescriptor);
  return bytes;
}

}  // namespace vardex::platform
