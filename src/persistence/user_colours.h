// The user colour files: one per on-board profile p, "UserDengColor_<p>.userd" in the user data
// folder, each holding ten colour schemes ("modes") 0..9 painted key by key:
//   [PRESENTMODE] mode=<scheme chosen for this profile>
//   [MODENAME]    <n>=<display name of scheme n>
//   [Mode<n>]     tool=0|1  jcolor=r,g,b  color=r,g,b  <key index>=r,g,b,f
// Key indices are positions in the per-key colour image. Reads never fail: a missing file or
// entry gives the defaults, and fields that do not parse keep the caller's prior values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vardex::persistence {

inline constexpr int kSchemeCount = 10;

struct KeyColour {
  uint32_t colour = 0;  // packed r + 256 g + 65536 b
  int flag = 0;         // 1: painted with the base colour ("jcolor"), 0: with the second colour
};

struct SchemeTools {
  int tool = 0;               // 0 paints with "color", 1 with "jcolor"
  uint32_t baseColour = 0;    // "jcolor"
  uint32_t secondColour = 0;  // "color"
};

std::filesystem::path UserColourFilePath(const std::filesystem::path& userDataFolder, int profile);

class UserColourFile {
 public:
  UserColourFile(const std::filesystem::path& userDataFolder, int profile);

  int ReadPresentMode(int prior = 0) const;
  bool WritePresentMode(int scheme) const;
  std::u16string ReadModeName(int scheme) const;  // default "0"
  bool WriteModeName(int scheme, std::u16string_view name) const;
  // Default "255,0,0,1"; a non-zero fourth field reads as flag 1.
  KeyColour ReadKeyColour(int scheme, int keyIndex, KeyColour prior = {}) const;
  bool WriteKeyColour(int scheme, int keyIndex, uint32_t colour, int flag) const;
  // "tool", then "jcolor", then "color".
  SchemeTools ReadSchemeTools(int scheme, SchemeTools prior = {}) const;
  bool WriteSchemeTools(int scheme, const SchemeTools& tools) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vardex::persistence
