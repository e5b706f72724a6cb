// The keyboards this program talks to, and the collections it opens on them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The udev rule that lets the person at the seat open the keyboard's hidraw nodes, as shipped in
// data/ and where the package installs it (udev reads /usr/lib/udev/rules.d on every merged-/usr
// system; a copy in /etc/udev/rules.d overrides it).
inline constexpr std::string_view kUdevRuleFile = "data/70-vardex-tolmar.rules";
inline constexpr std::string_view kUdevRuleInstalledPath =
    "/usr/lib/udev/rules.d/70-vardex-tolmar.rules";

// An opened interface is used only when its attributes carry the accepted pair and its
// capabilities carry the channel's usage page and usage.
bool OpenedInterfaceMatches(const HidDevice& device, DeviceIds accepted, ChannelUsage usage);

// The access a program asks for on an interface of a supported keyboard: reading and writing for
// the command collection, reading for every other one. device is opened without access rights
// (its capabilities are known).
platform::HidAccess AccessFor(const HidDevice& device);

// Paths of the supported keyboards' command collections that are there but that this user may
// not open ("keyboard found but may not be opened"). Empty when the list cannot be read.
std::vector<std::string> DeniedCommandInterfaces(
    const std::shared_ptr<platform::HidBackend>& backend);

}  // namespace vardex::device
