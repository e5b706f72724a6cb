// One 4-byte event of the keyboard's macro image:
//   word (bytes 0..1, little-endian): bits 0..11 delay to the next step in units of 10 ms,
//   bits 12..14 key class (1 mouse, 2 keyboard, 3 consumer, 4 system, 0 none), bit 15 press;
//   bytes 2..3: the second and third byte of the key map entry whose type is the key class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hostmodel/macro_record.h"

namespace vardex::devicemodel {

inline constexpr size_t kMacroEventSize = 4;
inline constexpr uint32_t kMacroDelayUnitMs = 10;
inline constexpr uint16_t kMacroDelayMask = 0x0FFF;
inline constexpr int kMacroClassShift = 12;
inline constexpr uint16_t kMacroClassMask = 0x7;
inline constexpr uint16_t kMacroPressBit = 0x8000;

using MacroEvent = std::array<uint8_t, kMacroEventSize>;

// The event of one host step: the delay in ms / 10 modulo 4096, the key's class and bytes from
// its usage, and the press bit.
MacroEvent EncodeMacroEvent(const hostmodel::MacroAction& action);
// The host step of an event: delay x 10 ms, the key of the entry (class, byte 2, byte 3),
// press when bit 15 is set, else release.
hostmodel::MacroAction DecodeMacroEvent(const MacroEvent& event);

}  // namespace vardex::devicemodel
