/*
 * Turns the sysfs entry of a hidraw node into its ids, its report descriptor and, for USB,
 * interface number and device version. Names from ListHidrawNodes go one by one to ReadHidrawNode,
 * which needs both a uevent with a usable HID_ID line and a descriptor, or gives up on the node.
 * The USB walk comes last and only adds to the result: when it finds nothing, the defaults stay.
 * Nothing is kept between calls, so a node can vanish after it was listed.
 */
#include "platform/hid/hidraw_sysfs.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "platform/os/file_read.h"

namespace vardex::platform {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBusUsb = 0x0003;
constexpr size_t kMaxUeventBytes = 4096;
constexpr size_t kMaxDescriptorBytes = 4096;  // HID_MAX_DESCRIPTOR_SIZE
constexpr size_t kMaxAttributeBytes = 64;
constexpr int kMaxLevelsToUsbInterface = 4;

// Judges the value, not the number of digits: "00000C45" passes a max of 0xFFFF. Trailing newlines
// and spaces are allowed because sysfs attributes end in a newline; "0c45x" is refused. On
// overflow strtoul returns ULONG_MAX, which fails the max test.
std::optional<uint32_t> ParseHex(const std::string& text, uint32_t max) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str() || value > max) return std::nullopt;
  while (*end == '\n' || *end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ReadHexAttribute(const fs::path& file, uint32_t max) {
  const auto text = os::ReadTextFileBounded(file, kMaxAttributeBytes);
  if (!text) return std::nullopt;
  return ParseHex(*text, max);
}

// Walks up from the HID device to the USB interface folder that holds it.
void ReadUsbInterface(const fs::path& sysfsRoot, const fs::path& hidDevice, HidrawNodeInfo& info) {
  std::error_code ec;
  const fs::path root = fs::canonical(sysfsRoot, ec);
  if (ec) return;
  // The class entry is reached through symlinks, so its parent must be taken from the resolved
  // path. The root is resolved too, since lexically_relative compares only the text of the paths.
  fs::path dir = fs::canonical(hidDevice, ec).parent_path();
  if (ec) return;
  for (int level = 0; level < kMaxLevelsToUsbInterface; ++level) {
    const auto rel = dir.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return;  // left the sysfs tree
    if (const auto number = ReadHexAttribute(dir / "bInterfaceNumber", 0xFF)) {
      info.interfaceNumber = static_cast<int>(*number);
      // A missing or unreadable bcdDevice gives version 0 but keeps the interface number.
      info.attributes.versionNumber = static_cast<uint16_t>(
          ReadHexAttribute(dir.parent_path() / "bcdDevice", 0xFFFF).value_or(0));
      return;
    }
    dir = dir.parent_path();
  }
}

// Skips the six letters of "hidraw", so the name must be longer than that, as ListHidrawNodes
// ensures. Comparing numbers puts hidraw9 before hidraw10.
int NodeNumber(const std::string& name) { return std::atoi(name.c_str() + 6); }

}  // namespace

std::optional<HidId> ParseHidIdFromUevent(const std::string& uevent) {
  std::istringstream lines(uevent);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("HID_ID=", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    std::string bus, vendor, product;
    // The first HID_ID line decides: if it is malformed the result is nullopt, and later lines are
    // not tried.
    if (!std::getline(fields, bus, ':') || !std::getline(fields, vendor, ':') ||
        !std::getline(fields, product)) {
      return std::nullopt;
    }
    const auto b = ParseHex(bus, 0xFFFF);
    const auto v = ParseHex(vendor, 0xFFFF);
    const auto p = ParseHex(product, 0xFFFF);
    if (!b || !v || !p) return std::nullopt;
    return HidId{static_cast<uint16_t>(*b), static_cast<uint16_t>(*v), static_cast<uint16_t>(*p)};
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ListHidrawNodes(const fs::path& sysfsRoot) {
  const fs::path classDir = sysfsRoot / "class" / "hidraw";
  std::error_code ec;
  // A missing folder leaves ec clear and gives an empty list; ec is set only when the lookup
  // itself failed.
  if (!fs::exists(classDir, ec))
    return ec ? std::nullopt : std::optional(std::vector<std::string>{});
  std::vector<std::string> names;
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 6 && name.rfind("hidraw", 0) == 0) names.push_back(name);
  }
  // An error also ends the loop, so without this test a listing cut short would pass for a
  // complete one.
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return NodeNumber(a) < NodeNumber(b);
  });
  return names;
}

std::optional<HidrawNodeInfo> ReadHidrawNode(const fs::path& sysfsRoot, const std::string& name) {
  const fs::path hidDevice = sysfsRoot / "class" / "hidraw" / name / "device";
  const auto uevent = os::ReadTextFileBounded(hidDevice / "uevent", kMaxUeventBytes);
  if (!uevent) return std::nullopt;
  const auto id = ParseHidIdFromUevent(*uevent);
  if (!id) return std::nullopt;
  auto descriptor = os::ReadFileBounded(hidDevice / "report_descriptor", kMaxDescriptorBytes);
  if (!descriptor) return std::nullopt;

  HidrawNodeInfo info;
  info.name = name;
  info.bus = id->bus;
  info.attributes.vendorId = id->vendorId;
  info.attributes.productId = id->productId;
  info.descriptor = std::move(*descriptor);
  // Only a USB device's parents are its interface; over Bluetooth or I2C the walk would find
  // the interface of whatever adapter carries the bus.
  if (info.bus == kBusUsb) ReadUsbInterface(sysfsRoot, hidDevice, info);
  return info;
}

}  // namespace vardex::platform
