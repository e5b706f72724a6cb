// Saving many key colours of one scheme in a single write of its user colour file (the base
// colour recolouring every marked key): the same entries UserColourFile::WriteKeyColour writes,
// but the file is read, updated and replaced once instead of once per key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vardex::session {

struct SchemeKeyEntry {
  int keyIndex = 0;
  uint32_t colour = 0;  // packed r + 256 g + 65536 b
  int flag = 0;         // written as 0 or 1
};

// "[Mode<scheme>] <key index>=r,g,b,f" for every entry. False (the file unchanged) when the file
// cannot be read back or written.
bool WriteSchemeKeyColours(const std::filesystem::path& file, int scheme,
                           std::span<const SchemeKeyEntry> entries);

}  // namespace vardex::session
