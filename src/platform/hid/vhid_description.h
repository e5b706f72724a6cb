// The STEM.desc file of an interface on the virtual HID bus (little-endian):
//   0..3 "VHID", 4..5 format version (1), 6..7 vendor id, 8..9 product id, 10..11 version
//   number, 12..13 interface number, 14..15 descriptor length N, 16.. the N descriptor bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace vardex::platform {

struct VhidDescription {
  HidAttributes attributes;
  uint16_t interfaceNumber = 0;
  std::vector<uint8_t> descriptor;
};

inline constexpr size_t kVhidHeaderBytes = 16;
inline constexpr size_t kVhidMaxDescriptorBytes = 4096;  // as hidraw's HID_MAX_DESCRIPTOR_SIZE

// nullopt for a wrong magic or version, a descriptor longer than kVhidMaxDescriptorBytes, or a
// file shorter than its header says. Bytes after the descriptor are ignored.
std::optional<VhidDescription> ParseVhidDescription(std::span<const uint8_t> file);
std::optional<VhidDescription> ReadVhidDescription(const std::filesystem::path& file);

// The file's bytes for description (a device serving on the bus writes these); empty when
// the descriptor is longer than kVhidMaxDescriptorBytes.
std::vector<uint8_t> SerializeVhidDescription(const VhidDescription& description);

}  // namespace vardex::platform
