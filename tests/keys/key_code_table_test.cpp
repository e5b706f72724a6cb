/*
 * Pins down the table of key records and the lookups that translate between key ids, table rows,
 * list codes, device codes, usages and key messages. The key id is the hub: a record is reached
 * from it, and reverse lookups lead back to it or to kNoKey. Some relations are not one to one:
 * 0x036 and 0x136 share a list code and a device code, and those reverse lookups settle on 0x036.
 * The literals are the expected table contents, so a table change has to be mirrored here.
 */
#include "keys/key_code_table.h"

#include <gtest/gtest.h>

#include <set>

#include "keys/media_usages.h"

namespace vardex::keys {
namespace {

TEST(KeyCodeTableTest, RowsHoldEveryListCodeOnce) {
  std::multiset<uint16_t> listCodes;
  int filled = 0;
  for (const KeyCodeRecord& record : KeyCodeRecords()) {
    if (record.empty()) continue;
    ++filled;
    listCodes.insert(record.listCode);
  }
  // The total leaves no room for other list codes: 0x0000 to 0x006F is 112 codes, less the absent
  // 0x006A, plus the second 0x0067, and 0x8001 to 0x802D adds 45, which makes 157.
  EXPECT_EQ(filled, 157);
  for (uint16_t code = 0x0000; code <= 0x006F; ++code) {
    const size_t expected = code == 0x006A ? 0 : (code == 0x0067 ? 2 : 1);
    EXPECT_EQ(listCodes.count(code), expected) << std::hex << code;
  }
  for (uint16_t code = 0x8001; code <= 0x802D; ++code) EXPECT_EQ(listCodes.count(code), 1u);
  EXPECT_TRUE(KeyCodeRecordOfRow(255).empty());
}

// alternateVk repeats vk except where a key has a second meaning, as keypad 7 does: 0x67 as a
// digit, 0x24 as Home.
struct RowCase {
  uint16_t keyId;
  uint16_t listCode;
  uint8_t vk;
  uint8_t alternateVk;
  uint8_t deviceCode;
  const char* languageKey;
};

TEST(KeyCodeTableTest, RowsCarryTheirColumns) {
  const RowCase cases[] = {
      {0x01E, 0x0000, 0x41, 0x41, 0x04, "IDS_KEYBOARD_A"},
      {0x001, 0x0025, 0x1B, 0x1B, 0x29, "IDS_KEYBOARD_ESC"},
      {0x02B, 0x002D, 0xDC, 0xDC, 0x31, "IDS_KEYBOARD_AV"},
      {0x137, 0x0040, 0x2C, 0x2C, 0x46, "IDS_KEYBOARD_PRINT"},
      {0x146, 0x0042, 0x03, 0x03, 0x48, "IDS_KEYBOARD_BREAK"},
      {0x047, 0x005B, 0x67, 0x24, 0x5F, "IDS_KEYBOARD_S_7"},
      {0x053, 0x005F, 0x6E, 0x2E, 0x63, "IDS_KEYBOARD_S_DEL"},
      {0x036, 0x0067, 0xA1, 0xA1, 0xE5, "IDS_KEYBOARD_RSHIFT"},
      {0x136, 0x0067, 0xA1, 0xA1, 0xE5, "IDS_KEYBOARD_RSHIFT"},
      {0x171, 0x006B, 0x01, 0x01, 0xF1, "IDS_KEYBOARD_MOU_LEFT"},
      {0x162, 0x006F, 0xD2, 0xD2, 0xF5, "IDS_KEYBOARD_ROLL_DOWN"},
      {0x15E, 0x8001, 0xFF, 0xFF, 0x81, "IDS_KEYBOARD_POWER"},
      {0x170, 0x8004, 0x8A, 0x8A, 0x00, "IDS_KEYBOARD_MOU_DBCLICK"},
      {0x072, 0x801A, 0xFF, 0xFF, 0x90, "IDS_KEYBOARD_KR"},
      {0x119, 0x8022, 0xB0, 0xB0, 0xD1, "MEDIA_Next_TRACK_5"},
      {0x064, 0x802D, 0x7C, 0x7C, 0x00, ""},
  };
  for (const RowCase& c : cases) {
    const KeyCodeRecord& record = KeyCodeRecordOfKey(c.keyId);
    SCOPED_TRACE(c.keyId);
    EXPECT_EQ(record.listCode, c.listCode);
    EXPECT_EQ(record.virtualKey, c.vk);
    EXPECT_EQ(record.alternateVirtualKey, c.alternateVk);
    EXPECT_EQ(record.deviceCode, c.deviceCode);
    EXPECT_EQ(record.languageKey, c.languageKey);
  }
  EXPECT_EQ(KeyCodeRecordOfKey(0x047).flag, KeyFlag::KeypadNavigation);
  EXPECT_EQ(KeyCodeRecordOfKey(0x01E).characterCode, 'a');
}

TEST(KeyCodeTableTest, EveryMultimediaKeyIsAMediaRowWhoseConsumerSlotHoldsItsUsage) {
  // Each pass closes a loop from key id to device code to consumer usage and back to the list
  // index. Getting i back also proves that no usage is listed twice.
  for (uint32_t i = 0; i < kMultimediaCount; ++i) {
    const MultimediaEntry entry = kMultimediaList[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(KeyCodeRecordOfKey(entry.keyId).languageKey.starts_with("MEDIA_"));
    EXPECT_EQ(ConsumerUsageOfDeviceCode(DeviceCodeOfKey(entry.keyId)), entry.usage);
    EXPECT_EQ(MultimediaIndexOfUsage(entry.usage), i);
    EXPECT_TRUE(IsMultimediaKey(entry.keyId));
  }
  int mediaRows = 0;
  for (const KeyCodeRecord& record : KeyCodeRecords())
    mediaRows += record.languageKey.starts_with("MEDIA_") ? 1 : 0;
  // Equal counts show the converse of the loop above: no media row is left out of the list.
  EXPECT_EQ(mediaRows, kMultimediaCount);
  EXPECT_EQ(MultimediaUsage(18), std::nullopt);
  EXPECT_EQ(MultimediaKey(18), kNoKey);
  // Consumer slots start at device code 0xC0, so 0xD2 is slot 18: it exists but holds usage 0,
  // whereas 0xE0 has no slot at all.
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xD2), 0);
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xE0), std::nullopt);
}

TEST(KeyCodeTableTest, KeyIdsAndRowsConvert) {
  // Rows close the gaps between blocks of ids: below 0x080 the row is the id, ids from 0x100 lose
  // 128 (0x11D is 285, row 157), and ids from 0x200 lose 256 (0x211 is 529, row 273).
  const std::pair<uint16_t, int> cases[] = {{0x001, 1},   {0x045, 69},  {0x07F, 127}, {0x11D, 157},
                                            {0x145, 197}, {0x17E, 254}, {0x200, 256}, {0x211, 273}};
  for (auto [keyId, row] : cases) {
    EXPECT_EQ(RowOfKey(keyId), row) << keyId;
    EXPECT_EQ(KeyOfRow(row), keyId) << row;
  }
  EXPECT_EQ(KeyOfRow(-1), kNoKey);
  // An id outside the table has an empty record, not one of another row.
  EXPECT_TRUE(KeyCodeRecordOfKey(0x1FF).empty());
  EXPECT_TRUE(KeyCodeRecordOfKey(0x200).empty());
}

TEST(KeyCodeTableTest, ListCodeLookups) {
  EXPECT_EQ(KeyOfListCode(0x0067), 0x036);  // Right Shift: the first row in row order
  EXPECT_EQ(KeyOfListCode(0x0000), 0x01E);
  EXPECT_EQ(KeyOfListCode(0x802D), 0x064);
  EXPECT_EQ(KeyOfListCode(0x006A), kNoKey);
  // The marker of empty rows must not be matched like a code, or an unfilled row would come back
  // as a key.
  EXPECT_EQ(KeyOfListCode(kListCodeEmpty), kNoKey);
  EXPECT_EQ(ListCodeOfKey(0x136), 0x0067);
  EXPECT_EQ(ListCodeOfKey(0x055), kListCodeEmpty);

  MapLanguageTexts texts({{"IDS_KEYBOARD_ESC", u"Esc"}});
  EXPECT_EQ(NameOfListCode(texts, 0x0025), u"Esc");
  EXPECT_EQ(NameOfListCode(texts, 0x0000), u"#Error");  // key missing from the language file
  EXPECT_EQ(NameOfListCode(texts, 0x802D), u"");        // F13 has no language key
  EXPECT_EQ(NameOfListCode(texts, 0x006A), u"");
}

// A blank text is replaced by UNKNOWN_KEY formatted with the key id in decimal, so 0x055 shows as
// 85. The limit counts characters with no terminator deducted: 3 leaves three letters.
TEST(KeyCodeTableTest, DisplayNames) {
  MapLanguageTexts texts(
      {{"UNKNOWN_KEY", u"Key %d"}, {"IDS_KEYBOARD_ESC", u"Escape"}, {"IDS_KEYBOARD_F1", u""}});
  EXPECT_EQ(DisplayName(texts, 0x001), u"Escape");
  EXPECT_EQ(DisplayName(texts, 0x055), u"Key 85");   // empty row
  EXPECT_EQ(DisplayName(texts, 0x03B), u"Key 59");   // empty text
  EXPECT_EQ(DisplayName(texts, 0x064), u"Key 100");  // row without language key
  EXPECT_EQ(DisplayName(texts, 0x01E), u"#Error");   // missing text stays visible as such
  EXPECT_EQ(DisplayName(texts, 0x001, 3), u"Esc");   // cut to the buffer
  EXPECT_EQ(DisplayName(texts, 0x001, 0), u"");
}

TEST(KeyCodeTableTest, UsageLookups) {
  // The page follows from the device code: 0xF1 gives page 2, 0x81 page 1, 0x04 page 7. Without a
  // device code, as for 0x170, both parts are 0.
  EXPECT_EQ(UsageOfKey(0x171), (KeyUsage{2, 0xF1}));
  EXPECT_EQ(UsageOfKey(0x15E), (KeyUsage{1, 0x81}));
  EXPECT_EQ(UsageOfKey(0x01E), (KeyUsage{7, 0x04}));
  EXPECT_EQ(UsageOfKey(0x120), (KeyUsage{7, 0xCD}));  // consumer device codes stay on page 7
  EXPECT_EQ(UsageOfKey(0x170), (KeyUsage{0, 0}));
  EXPECT_EQ(UsageOfKey(0x055), (KeyUsage{0, 0}));

  struct Case {
    uint16_t page, code, keyId;
  };
  // Not a plain inverse of UsageOfKey: {2, 0xF1} comes from 0x171 but finds no key. Page 7 code
  // 0x00 must not match rows that lack a device code.
  const Case cases[] = {
      {7, 0x29, 0x001},     {7, 0x48, 0x045},    {7, 0xE5, 0x036},  {7, 0x0100, kNoKey},
      {7, 0x00, kNoKey},    {12, 0x00E2, 0x120}, {12, 0, 0x174},  // slot 18 -> 0xD2, Zoom-
      {12, 0x1234, kNoKey}, {1, 0x82, 0x15F},    {1, 0x84, kNoKey}, {2, 0xF1, kNoKey},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyOfUsage(c.page, c.code), c.keyId) << c.page << "/" << c.code;
}

TEST(KeyCodeTableTest, ModifierBits) {
  // With several bits set the lowest decides: 0x06 is 0x02 with 0x04 and gives 0x02A, the key of
  // 0x02.
  const std::pair<uint8_t, uint16_t> cases[] = {
      {0x01, 0x01D}, {0x02, 0x02A}, {0x04, 0x038}, {0x08, 0x15B}, {0x10, 0x11D},
      {0x20, 0x036}, {0x40, 0x138}, {0x80, 0x15C}, {0x06, 0x02A}, {0x00, kNoKey}};
  for (auto [bits, keyId] : cases) {
    EXPECT_EQ(KeyOfModifierBit(bits), keyId) << int{bits};
    // True for exactly one set bit. 0x06 & 0x05 is 0x04, so that case is skipped: its key maps
    // back to 0x02.
    if (bits != 0 && (bits & (bits - 1)) == 0) {
      EXPECT_EQ(ModifierBitOfKey(keyId), bits);
    }
  }
  EXPECT_EQ(ModifierBitOfKey(0x136), 0x20);
  EXPECT_EQ(ModifierBitOfKey(0x01E), 0);
}

// Builds the lParam of a Windows key message: repeat count 1 in the low word, scan code in bits 16
// to 23, extended flag in bit 24. KeyData(0x1D, true) is 0x011D0001.
uint32_t KeyData(uint8_t scanCode, bool extended) {
  return (uint32_t{scanCode} << 16) | (extended ? (1u << 24) : 0u) | 1u;
}

TEST(KeyCodeTableTest, KeyOfKeyMessage) {
  struct Case {
    uint8_t vk;
    uint32_t data;
    uint16_t keyId;
    const char* what;
  };
  // The scan code, plus 0x100 when extended, picks among keys that can produce the virtual key; if
  // it disagrees, the virtual key decides. 0x24 with scan code 0x47 is 0x047 because that row's
  // alternate key is 0x24. Right Shift is 0x036 even when extended.
  const Case cases[] = {
      {0xA1, KeyData(0x36, false), 0x036, "right shift"},
      {0xA1, KeyData(0x36, true), 0x036, "right shift, extended flag set"},
      {0x10, KeyData(0x36, true), 0x036, "generic shift, right scan code"},
      {0x10, KeyData(0x2A, false), 0x02A, "generic shift, left scan code"},
      {0x11, KeyData(0x1D, true), 0x11D, "generic control, right ctrl scan code"},
      {0xFF, KeyData(0x54, false), 0x054, "no virtual key: scan code wins"},
      {0x41, 0, 0x01E, "synthesised, no scan code"},
      {0x24, KeyData(0x47, false), 0x047, "keypad 7 as Home (navigation meaning)"},
      {0x24, KeyData(0x47, true), 0x147, "Home key"},
      {0x41, KeyData(0x30, false), 0x01E, "scan code disagrees: virtual key wins"},
      {0x2C, KeyData(0x37, true), 0x137, "print screen"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOfKeyMessage(c.vk, c.data), c.keyId) << c.what;

  // Row 0 stands for no match. 0xFF fills rows that have no virtual key, so it must not find one
  // of them.
  EXPECT_EQ(VirtualKeyIndexRow(0xFF), 0);
  EXPECT_EQ(VirtualKeyIndexRow(0x10), 0x2A);
  EXPECT_EQ(VirtualKeyIndexRow(0x2C), RowOfKey(0x137));  // standard list before Sys Req
  EXPECT_EQ(VirtualKeyIndexRow(0x23), RowOfKey(0x14F));  // End before keypad 1's second meaning
  EXPECT_EQ(VirtualKeyIndexRow(0x0C), RowOfKey(0x04C));  // only keypad 5 carries VK 0x0C
  EXPECT_EQ(VirtualKeyIndexRow(0x07), 0);                // unmapped
}

TEST(KeyCodeTableTest, UnpairedPressSet) {
  for (int keyId : {0x054, 0x071, 0x072, 0x137})
    EXPECT_TRUE(HasUnpairedPress(static_cast<uint16_t>(keyId)));
  for (int keyId : {0x037, 0x070, 0x001, 0x000})
    EXPECT_FALSE(HasUnpairedPress(static_cast<uint16_t>(keyId)));
}

}  // namespace
}  // namespace vardex::keys
