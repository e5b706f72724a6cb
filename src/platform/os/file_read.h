// Whole-file reads with a size bound: sysfs attributes, bus descriptions, settings and profile
// files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vardex::platform::os {

// The whole file, or nullopt when it is missing, is not a regular file, cannot be read or holds
// more than maxBytes. The size comes from reading, not from stat (sysfs reports 4096 for every
// attribute), and memory grows with what was read, not with the bound.
std::optional<std::vector<uint8_t>> ReadFileBounded(const std::filesystem::path& path,
                                                    size_t maxBytes);
std::optional<std::string> ReadTextFileBounded(const std::filesystem::path& path, size_t maxBytes);

// True when the file can be opened for reading and writing (it is closed again at once).
bool CanOpenForReadWrite(const std::filesystem::path& path);

}  // namespace vardex::platform::os
