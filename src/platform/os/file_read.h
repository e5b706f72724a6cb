// Reading small system files (sysfs attributes, bus descriptions) with a size bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vardex::platform::os {

// The whole file, or nullopt when it cannot be read or holds more than maxBytes.
std::optional<std::vector<uint8_t>> ReadFileBounded(const std::filesystem::path& path,
                                                    size_t maxBytes);
std::optional<std::string> ReadTextFileBounded(const std::filesystem::path& path,
                                               size_t maxBytes);

}  // namespace vardex::platform::os
