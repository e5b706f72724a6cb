// The keyboards this program talks to, and the collections it opens on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "device/hid_device.h"

namespace vardex::device {

struct DeviceIds {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  bool operator==(const DeviceIds&) const = default;
};

struct ChannelUsage {
  uint16_t usagePage;
  uint16_t usage;
};

inline constexpr ChannelUsage kCommandChannelUsage{0xFF1C, 0x92};
inline constexpr ChannelUsage kConsumerChannelUsage{0x000C, 0x0001};

// The supported pair named in an interface path ("vid_" and "pid_" followed by hexadecimal
// digits, case-insensitive), or nullopt.
std::optional<DeviceIds> AcceptedPath(std::string_view path);

// An opened interface is used only when its attributes carry the accepted pair and its
// capabilities carry the channel's usage page and usage.
bool OpenedInterfaceMatches(const HidDevice& device, DeviceIds accepted, ChannelUsage usage);

}  // namespace vardex::device
