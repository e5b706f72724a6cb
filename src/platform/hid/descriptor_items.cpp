/*
 * Walks a report descriptor byte by byte and unpacks each short item into its size, type, tag and
 * data. The reader's position moves only past complete items, so a truncated one is reported again
 * on every further call.
 */
#include "platform/hid/descriptor_items.h"

namespace vardex::platform::hid {
namespace {

constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr size_t kLongItemHeader = 3;  // prefix, bDataSize, bLongItemTag

}  // namespace

// The width decides the sign: a data byte 0xFF of size 1 is -1, while 0x00FF of size 2 is 255.
int32_t ShortItem::SignedData() const {
  switch (size) {
    case 1: return static_cast<int8_t>(data);
    case 2: return static_cast<int16_t>(data);
    case 4: return static_cast<int32_t>(data);
    default: return 0;
  }
}

ItemReader::Step ItemReader::Next(ShortItem& item) {
  for (;;) {
    if (pos_ >= bytes_.size()) return Step::End;
    item.offset = pos_;
    const uint8_t prefix = bytes_[pos_];
    if (prefix == kLongItemPrefix) {
      // Long items carry no meaning for a HID parser (none are defined); skip them whole.
      if (bytes_.size() - pos_ < kLongItemHeader) return Step::Truncated;
      const size_t dataSize = bytes_[pos_ + 1];
      if (bytes_.size() - pos_ - kLongItemHeader < dataSize) return Step::Truncated;
      pos_ += kLongItemHeader + dataSize;
      continue;
    }
    // Bytes 26 FF 00 give size 2, type Global, tag 2 and data 0x00FF; size code 3 stands for four
    // bytes.
    const uint8_t sizeCode = prefix & 0x03;
    item.size = sizeCode == 3 ? 4 : sizeCode;
    item.type = static_cast<ItemType>((prefix >> 2) & 0x03);
    item.tag = static_cast<uint8_t>(prefix >> 4);
    if (bytes_.size() - pos_ - 1 < item.size) return Step::Truncated;
    item.data = 0;
    for (uint8_t i = 0; i < item.size; ++i) {
      item.data |= static_cast<uint32_t>(bytes_[pos_ + 1 + i]) << (8 * i);
    }
    pos_ += 1 + item.size;
    return Step::Item;
  }
}

}  // namespace vardex::platform::hid
