// MacroRecord and MacroAction: the host's form of one macro, and the 32 512-byte layout in which
// profile files store it.
//
// MacroRecord layout (little-endian):
//     0  250 x u16  name, UTF-16, zero-terminated, at most 249 characters
//   500  u8         cycles 1..255
//   501  u8         reserved 0
//   502  u16        new flag: 1 while the macro exists only in the editor's working list
//   504  u16        reserved 0
//   506  u16        id 1..100
//   508  u16        step count 0..4000
//   510  u16        reserved 0
//   512  4000 x 8   steps (MacroAction); unused ones zero
// MacroAction layout: 0 u32 delay in ms after this step; 4 u16 key id; 6 u16 direction
// (0 press, 1 release).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vardex::hostmodel {

inline constexpr size_t kMacroRecordSize = 32512;
inline constexpr size_t kMacroNameOffset = 0;
inline constexpr size_t kMacroNameUnits = 250;
inline constexpr size_t kMacroNameMaxChars = 249;
inline constexpr size_t kMacroCyclesOffset = 500;
inline constexpr size_t kMacroNewFlagOffset = 502;
inline constexpr size_t kMacroIdOffset = 506;
inline constexpr size_t kMacroStepCountOffset = 508;
inline constexpr size_t kMacroStepsOffset = 512;
inline constexpr size_t kMacroMaxSteps = 4000;

inline constexpr size_t kMacroActionSize = 8;
inline constexpr size_t kMacroActionDelayOffset = 0;
inline constexpr size_t kMacroActionKeyOffset = 4;
inline constexpr size_t kMacroActionDirectionOffset = 6;

inline constexpr uint16_t kMacroPress = 0;
inline constexpr uint16_t kMacroRelease = 1;

inline constexpr uint16_t kMacroIdMin = 1;
inline constexpr uint16_t kMacroIdMax = 100;
inline constexpr size_t kMacroLibraryMax = 100;
// The delay limit and step of delays typed in the editor (recorded delays are not limited).
inline constexpr uint32_t kMacroTypedDelayMax = 40000;
inline constexpr uint32_t kMacroTypedDelayStep = 10;

struct MacroAction {
  uint32_t delay = 0;      // milliseconds from this step to the next
  uint16_t key = 0;        // key id
  uint16_t direction = 0;  // kMacroPress or kMacroRelease

  bool IsPress() const { return direction == kMacroPress; }
  friend bool operator==(const MacroAction&, const MacroAction&) = default;
};

struct MacroRecord {
  std::u16string name;  // at most kMacroNameMaxChars; longer names are cut when encoded
  uint8_t cycles = 1;
  uint16_t newFlag = 0;
  uint16_t id = 0;
  std::vector<MacroAction> steps;  // at most kMacroMaxSteps; more are dropped when encoded

  bool IsNew() const { return newFlag != 0; }
  friend bool operator==(const MacroRecord&, const MacroRecord&) = default;
};

// Writes the 32 512-byte form into bytes (false, nothing written, when shorter). Reserved fields
// and unused steps are written as zero.
bool EncodeMacroRecord(const MacroRecord& record, std::span<uint8_t> bytes);
std::vector<uint8_t> EncodeMacroRecord(const MacroRecord& record);
// Reads the 32 512-byte form. The name ends at its first zero, or after 249 characters when the
// 250 units hold no zero. nullopt when bytes is shorter than kMacroRecordSize or the step count
// exceeds kMacroMaxSteps.
std::optional<MacroRecord> DecodeMacroRecord(std::span<const uint8_t> bytes);

}  // namespace vardex::hostmodel
