// The key map of one on-board profile: image length bytes (378 for the 126-key model, 512 for
// the 128-key model), the first key count x 3 of them entries, the rest sent as they stand. The
// keyboard's key map area holds the three profiles at 0, stride and 2 x stride (the stride is
// the image length).
//
// Built from the host's assignment records before WriteKeyMap and parsed back into them after
// ReadKeyMap. Only positions whose default entry names a key can be remapped; the record used
// for a position is the one of that key's row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/device_link.h"
#include "devicemodel/key_map_entry.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"

namespace vardex::devicemodel {

struct KeyMapLayout {
  int keyCount;
  size_t imageLength;
  size_t EntryBytes() const { return static_cast<size_t>(keyCount) * kKeyMapEntrySize; }
};

inline constexpr KeyMapLayout kKeyMapLayout126{126, 378};
inline constexpr KeyMapLayout kKeyMapLayout128{128, 512};
// The layout of the keyboard the link is connected to (set at connection).
KeyMapLayout LayoutOf(const device::DeviceLink& link);

class KeyMapImage {
 public:
  // An image of the layout's length; its bytes start as a copy of source (zeros past its end).
  KeyMapImage(KeyMapLayout layout, std::span<const uint8_t> source);

  const KeyMapLayout& Layout() const { return layout_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  std::span<uint8_t> Bytes() { return bytes_; }
  // Entry i (0..key count - 1) of the image.
  KeyMapEntry Entry(int index) const;
  void SetEntry(int index, KeyMapEntry entry);

 private:
  KeyMapLayout layout_;
  std::vector<uint8_t> bytes_;
};

// The entry a SingleKey assignment of keyId produces: the eight modifier keys as 02 01 bit, the
// mouse buttons and wheel as 01 xx xx, any other key as 02 02 u with u its keyboard usage (0 for
// a key outside usage page 7).
KeyMapEntry EntryOfSingleKey(uint16_t keyId);

// Builds the key map of profile (0..3) of table: a copy of the default image, in which every
// position whose default entry names a key takes the entry of that key's assignment record.
// Macro records become 05 01 n with n the position of their macro in macros (0 when none has
// the id). defaultImage shorter than the image length reads as zeros past its end.
KeyMapImage BuildKeyMapImage(const hostmodel::AssignmentTable& table,
                             std::span<const hostmodel::MacroRecord> macros, int profile,
                             std::span<const uint8_t> defaultImage, KeyMapLayout layout);

// Parses a key map image read from the keyboard into profile (0..3) of table: resets the
// profile's records, then every position whose entry differs from the default entry sets the
// record of the default entry's key to what the entry does (Disabled when it does nothing the
// host can name). False, table untouched, when image or defaultImage is shorter than the
// layout's entries or profile is out of range.
bool ParseKeyMapImage(std::span<const uint8_t> image, std::span<const uint8_t> defaultImage,
                      KeyMapLayout layout, int profile, hostmodel::AssignmentTable& table);

}  // namespace vardex::devicemodel
