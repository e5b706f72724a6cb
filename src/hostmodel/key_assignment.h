// KeyAssignment: the 16-byte record of what one key does in one profile, and its kinds.
//
// Layout (little-endian):
//   0  u16 kind         AssignmentKind
//   2  u16 extra        Macro: cycle count 1..255; an extra key's record written with another
//                       kind: that key's code (0x0301..0x0309 bank A, 0x1301..0x1309 bank B);
//                       else 0
//   4  u32 value        parameter of the kind (see AssignmentKind)
//   8  u32 colour mark  0 or 1; carried by profile files, no part of the action
//  12  u32 reserved     0
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::hostmodel {

inline constexpr size_t kKeyAssignmentSize = 16;
inline constexpr size_t kAssignmentKindOffset = 0;
inline constexpr size_t kAssignmentExtraOffset = 2;
inline constexpr size_t kAssignmentValueOffset = 4;
inline constexpr size_t kAssignmentColourMarkOffset = 8;
inline constexpr size_t kAssignmentReservedOffset = 12;

// Kinds and the meaning of value:
enum class AssignmentKind : uint16_t {
  Default = 0,        // 0; the key's own function
  Disabled = 1,       // 0; from profile files and keyboard backups only
  SingleKey = 2,      // key id to send, or a mouse key id (0x171..0x173, 0x161, 0x162)
  LaunchProgram = 3,  // in memory unused (path in the text slot); stored: string-block offset
  Macro = 4,          // macro id 1..100 (low 16 bits); 0 = no macro chosen yet
  StopMacro = 5,      // 0; from profile files and keyboard backups only
  TextBlock = 6,      // as LaunchProgram, the text being in the slot
  Multimedia = 7,     // 0..17, position in the multimedia list
  FunctionKey = 8,    // 0..10, position in the function list ("FUNC_KEY_DESC1".."11")
};

inline constexpr uint32_t kFunctionKeyCount = 11;

// True for the two kinds whose text lives in a text slot (3 and 6).
constexpr bool KindHasText(uint16_t kind) {
  return kind == static_cast<uint16_t>(AssignmentKind::LaunchProgram) ||
         kind == static_cast<uint16_t>(AssignmentKind::TextBlock);
}

struct KeyAssignment {
  uint16_t kind = 0;  // an AssignmentKind code; unknown codes from files are kept as they are
  uint16_t extra = 0;
  uint32_t value = 0;
  uint32_t colourMark = 0;
  uint32_t reserved = 0;

  AssignmentKind Kind() const { return static_cast<AssignmentKind>(kind); }
  bool Is(AssignmentKind k) const { return kind == static_cast<uint16_t>(k); }
  void SetKind(AssignmentKind k) { kind = static_cast<uint16_t>(k); }
  // The macro id a Macro record refers to.
  uint16_t MacroId() const { return static_cast<uint16_t>(value & 0xFFFF); }

  friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// Decode/encode one record. Spans shorter than kKeyAssignmentSize read as zero / are not written
// (and encode returns false).
KeyAssignment DecodeKeyAssignment(std::span<const uint8_t> bytes);
bool EncodeKeyAssignment(const KeyAssignment& record, std::span<uint8_t> bytes);

}  // namespace vardex::hostmodel
