// Profile files written byte by byte from the file layout table, independently of the code
// under test, to compare against what it writes and to feed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/le_bytes.h"

namespace vardex::persistence::testing {

using platform::WriteLeU16;
using platform::WriteLeU32;

inline void SealHeader(std::vector<uint8_t>& b) {
  unsigned sum = 0;
  for (size_t i = 0; i < 31; ++i) sum += b[i];
  b[31] = static_cast<uint8_t>(sum & 0xFF);
}

// Header and device block for macroCount macros and stringSize bytes of text, checksum sealed;
// the key record area of a default image; macro blocks and string area zero.
inline std::vector<uint8_t> GoldenProfile(uint16_t macroCount = 0, uint32_t stringSize = 0,
                                          uint8_t flag = 0) {
  std::vector<uint8_t> b(32832 + 32512u * macroCount + stringSize, 0);
  WriteLeU16(b, 0, 0x4446);
  WriteLeU16(b, 2, 32);
  WriteLeU16(b, 4, 3);
  WriteLeU16(b, 6, 1);
  WriteLeU32(b, 8, static_cast<uint32_t>(b.size()));
  WriteLeU16(b, 12, 2048);
  WriteLeU16(b, 14, macroCount);
  WriteLeU32(b, 16, stringSize);
  b[30] = flag;
  const uint32_t words[8] = {0x0020484B, 0x00008020, 0x02000004, 0, 0x50040C45, 0x000E1C4F, 0, 0};
  for (size_t i = 0; i < 8; ++i) WriteLeU32(b, 32 + 4 * i, words[i]);
  for (uint16_t n = 0; n < 9; ++n) {
    WriteLeU16(b, 64 + (256u + n) * 16 + 2, static_cast<uint16_t>(0x0301 + n));
    WriteLeU16(b, 64 + (265u + n) * 16 + 2, static_cast<uint16_t>(0x1301 + n));
  }
  SealHeader(b);
  return b;
}

// One key record (area = on-board profile, row = record index within the area).
inline void PutRecord(std::vector<uint8_t>& b, int area, int row, uint16_t kind, uint16_t extra,
                      uint32_t value, uint32_t colourMark = 0) {
  const size_t at = 64 + static_cast<size_t>(area) * 8192 + static_cast<size_t>(row) * 16;
  WriteLeU16(b, at, kind);
  WriteLeU16(b, at + 2, extra);
  WriteLeU32(b, at + 4, value);
  WriteLeU32(b, at + 8, colourMark);
}

// Macro block i: name, cycles, id and steps (delay, key, direction).
struct GoldenStep {
  uint32_t delay;
  uint16_t key;
  uint16_t direction;
};
inline void PutMacro(std::vector<uint8_t>& b, size_t index, const std::u16string& name,
                     uint8_t cycles, uint16_t id, const std::vector<GoldenStep>& steps) {
  const size_t at = 32832 + index * 32512;
  for (size_t i = 0; i < name.size(); ++i) WriteLeU16(b, at + 2 * i, name[i]);
  b[at + 500] = cycles;
  WriteLeU16(b, at + 506, id);
  WriteLeU16(b, at + 508, static_cast<uint16_t>(steps.size()));
  for (size_t s = 0; s < steps.size(); ++s) {
    WriteLeU32(b, at + 512 + 8 * s, steps[s].delay);
    WriteLeU16(b, at + 512 + 8 * s + 4, steps[s].key);
    WriteLeU16(b, at + 512 + 8 * s + 6, steps[s].direction);
  }
}

inline void PutText(std::vector<uint8_t>& b, size_t offsetInArea, const std::u16string& text) {
  const size_t area = b.size() - [&] {
    uint32_t s = 0;
    for (int i = 0; i < 4; ++i)
      s |= static_cast<uint32_t>(b[16 + static_cast<size_t>(i)]) << (8 * i);
    return s;
  }();
  for (size_t i = 0; i <= text.size(); ++i) {
    WriteLeU16(b, area + offsetInArea + 2 * i, i < text.size() ? text[i] : 0);
  }
}

}  // namespace vardex::persistence::testing
