#pragma once
// Control rectangles of the skin files: section "BUTTONINFO", value "x,y,w,h" in client pixels.
#include "skin/core/ini_source.h"

#include <string_view>

namespace vardex::skin {

struct SkinRect {
  int x = 1;
  int y = 1;
  int w = 1;
  int h = 1;
  friend bool operator==(const SkinRect&, const SkinRect&) = default;
};

struct SkinPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const SkinPoint&, const SkinPoint&) = default;
};

inline constexpr std::string_view kButtonSection = "BUTTONINFO";
inline constexpr std::string_view kSpriteSection = "BUTTONINFO2";
// What a missing key reads as: a 1x1 control at (1,1).
inline constexpr std::string_view kMissingRectText = "1,1,1,1,x";

// Parses "%d,%d,%d,%d" as the C library does: blanks before each number are skipped, the commas
// must follow the numbers directly, and text after the fourth number is ignored. Fields that do
// not parse keep the value of the missing-key rectangle (1), so damaged text is treated like a
// missing key rather than as garbage coordinates.
SkinRect ParseSkinRect(std::string_view text);

// Reads and parses one key of `section`; a missing key gives 1,1,1,1.
SkinRect ReadSkinRect(const IniSource& skin, std::string_view section, std::string_view key);

// The rule that hides controls left out of a skin: an image button whose rectangle starts at
// exactly (1,1) is disabled.
constexpr bool IsParkedAtOrigin(const SkinRect& r) { return r.x == 1 && r.y == 1; }

}  // namespace vardex::skin
