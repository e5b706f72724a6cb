// The item layer of a HID report descriptor (HID 1.11, 6.2.2.2 to 6.2.2.3): short items are
// handed out one by one, long items (prefix 0xFE) are stepped over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::platform::hid {

enum class ItemType : uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

struct ShortItem {
  size_t offset = 0;  // of the prefix byte
  ItemType type = ItemType::Main;
  uint8_t tag = 0;
  uint8_t size = 0;   // data bytes: 0, 1, 2 or 4
  uint32_t data = 0;  // little-endian, zero-extended

  // The data as a two's-complement number of its own width.
  int32_t SignedData() const;
};

class ItemReader {
 public:
  enum class Step { Item, End, Truncated };

  explicit ItemReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Next short item into item. Truncated: an item (short or long) runs past the end;
  // item.offset then names it.
  Step Next(ShortItem& item);

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace vardex::platform::hid
