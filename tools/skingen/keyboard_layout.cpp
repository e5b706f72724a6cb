/*
 * Builds the list of drawn keys from six static row tables. Each table entry carries a key code,
 * two legends and a place in key units, and the rows are walked from top to bottom, each from its
 * first entry to its last. The code links the steps: it selects the skin key name and, through the
 * keyboard view's key table, the light in the colour image. Heights on the deck come from a
 * separate table indexed by row, so an entry holds only its x. Nothing here knows about pixels;
 * the caller scales and shifts the units.
 */
#include "keyboard_layout.h"

#include "devicemodel/key_colour_image.h"
#include "skin/core/skin_catalogue.h"

#include <algorithm>

namespace vardex::skingen {
namespace {

// Filled by aggregate initialisation, so the field order matters. An entry gives w and h only when
// they differ from 1, and h cannot be given without w: the tall numeric plus ends in 21.5, 1, 2.
struct Row {
  unsigned code;  // key row; 0x1FF for Fn
  const char* legend;
  const char* shifted;
  double x;
  double w = 1;
  double h = 1;
};

// Above every other code in the tables, the highest of which is 0xDD, so it cannot clash with one
// of them.
constexpr unsigned kFn = 0x1FF;

// Vertical places of the rows, in units: the function row, then five rows below a half gap.
constexpr double kRowY[] = {0.8, 2.3, 3.3, 4.3, 5.3, 6.3};

// The tables are built on the first call and handed out by reference. The row must be 0 to 5, as
// the index is not checked. A key two units high belongs to its upper row and leaves a gap below:
// plus at x 21.5 in row 2 is why row 3 stops at x 20.5.
const std::vector<Row>& RowKeys(int row) {
  static const std::vector<Row> kRows[6] = {
      {{0x01, "Esc", "", 0},
       {0x3B, "F1", "", 2},
       {0x3C, "F2", "", 3},
       {0x3D, "F3", "", 4},
       {0x3E, "F4", "", 5},
       {0x3F, "F5", "", 6.5},
       {0x40, "F6", "", 7.5},
       {0x41, "F7", "", 8.5},
       {0x42, "F8", "", 9.5},
       {0x43, "F9", "", 11},
       {0x44, "F10", "", 12},
       {0x57, "F11", "", 13},
       {0x58, "F12", "", 14},
       {0xB7, "PrtSc", "", 15.25},
       {0x46, "ScrLk", "", 16.25},
       {0x45, "Pause", "", 17.25}},
      {{0x29, "`", "~", 0},       {0x02, "1", "!", 1},
       {0x03, "2", "@", 2},       {0x04, "3", "#", 3},
       {0x05, "4", "$", 4},       {0x06, "5", "%", 5},
       {0x07, "6", "^", 6},       {0x08, "7", "&", 7},
       {0x09, "8", "*", 8},       {0x0A, "9", "(", 9},
       {0x0B, "0", ")", 10},      {0x0C, "-", "_", 11},
       {0x0D, "=", "+", 12},      {0x0E, "Backspace", "", 13, 2},
       {0xD2, "Ins", "", 15.25},  {0xC7, "Home", "", 16.25},
       {0xC9, "PgUp", "", 17.25}, {0xC5, "Num", "", 18.5},
       {0xB5, "/", "", 19.5},     {0x37, "*", "", 20.5},
       {0x4A, "-", "", 21.5}},
      {{0x0F, "Tab", "", 0, 1.5}, {0x10, "Q", "", 1.5},         {0x11, "W", "", 2.5},
       {0x12, "E", "", 3.5},      {0x13, "R", "", 4.5},         {0x14, "T", "", 5.5},
       {0x15, "Y", "", 6.5},      {0x16, "U", "", 7.5},         {0x17, "I", "", 8.5},
       {0x18, "O", "", 9.5},      {0x19, "P", "", 10.5},        {0x1A, "[", "{", 11.5},
       {0x1B, "]", "}", 12.5},    {0x2B, "\\", "|", 13.5, 1.5}, {0xD3, "Del", "", 15.25},
       {0xCF, "End", "", 16.25},  {0xD1, "PgDn", "", 17.25},    {0x47, "7", "", 18.5},
       {0x48, "8", "", 19.5},     {0x49, "9", "", 20.5},        {0x4E, "+", "", 21.5, 1, 2}},
      {{0x3A, "Caps", "", 0, 1.75},
       {0x1E, "A", "", 1.75},
       {0x1F, "S", "", 2.75},
       {0x20, "D", "", 3.75},
       {0x21, "F", "", 4.75},
       {0x22, "G", "", 5.75},
       {0x23, "H", "", 6.75},
       {0x24, "J", "", 7.75},
       {0x25, "K", "", 8.75},
       {0x26, "L", "", 9.75},
       {0x27, ";", ":", 10.75},
       {0x28, "'", "\"", 11.75},
       {0x1C, "Enter", "", 12.75, 2.25},
       {0x4B, "4", "", 18.5},
       {0x4C, "5", "", 19.5},
       {0x4D, "6", "", 20.5}},
      {{0x2A, "Shift", "", 0, 1.25},
       {0x56, "\\", "|", 1.25},
       {0x2C, "Z", "", 2.25},
       {0x2D, "X", "", 3.25},
       {0x2E, "C", "", 4.25},
       {0x2F, "V", "", 5.25},
       {0x30, "B", "", 6.25},
       {0x31, "N", "", 7.25},
       {0x32, "M", "", 8.25},
       {0x33, ",", "<", 9.25},
       {0x34, ".", ">", 10.25},
       {0x35, "/", "?", 11.25},
       {0x36, "Shift", "", 12.25, 2.75},
       {0xC8, "\u2191", "", 16.25},
       {0x4F, "1", "", 18.5},
       {0x50, "2", "", 19.5},
       {0x51, "3", "", 20.5},
       {0x9C, "Enter", "", 21.5, 1, 2}},
      {{0x1D, "Ctrl", "", 0, 1.25},
       {0xDB, "Win", "", 1.25, 1.25},
       {0x38, "Alt", "", 2.5, 1.25},
       {0x39, "", "", 3.75, 6.25},
       {0xB8, "Alt", "", 10},
       {0xDC, "Win", "", 11},
       {kFn, "Fn", "", 12},
       {0xDD, "Menu", "", 13},
       {0x9D, "Ctrl", "", 14},
       {0xCB, "\u2190", "", 15.25},
       {0xD0, "\u2193", "", 16.25},
       {0xCD, "\u2192", "", 17.25},
       {0x52, "0", "", 18.5, 2},
       {0x53, ".", "", 20.5}},
  };
  return kRows[row];
}

// The key's light in the per-key colour image: through its position in the keyboard view's key
// table, which is not the light's own number.
int ColourIndexOf(unsigned code) {
  // Fn has a fixed index, so it is answered before the table search.
  if (code == kFn) return devicemodel::kFnColourIndex;
  const auto rows = skin::KeyboardKeyRows();
  const auto it = std::find(rows.begin(), rows.end(), code);
  if (it == rows.end()) return -1;
  // A key missing from the view's table and a position without a light both end as -1, the same
  // value as the default of colourIndex.
  return devicemodel::ColourIndexOfViewPosition(static_cast<int>(it - rows.begin())).value_or(-1);
}

}  // namespace

std::vector<KeyCapSpec> KeyboardCaps() {
  std::vector<KeyCapSpec> caps;
  for (int row = 0; row < 6; ++row) {
    for (const Row& k : RowKeys(row)) {
      KeyCapSpec cap;
      // The Fn code is this file's own marker, so its name is given here rather than asked from
      // the catalogue.
      cap.skinKey = k.code == kFn ? std::string("KEY_FN") : skin::KeySkinName(k.code);
      cap.legend = QString::fromUtf8(k.legend);
      cap.shifted = QString::fromUtf8(k.shifted);
      // The numeric Enter in row 4 gets y 5.3 and height 2, so it ends at 7.3, level with the
      // bottom row (6.3 + 1).
      cap.units = QRectF(k.x, kRowY[row], k.w, k.h);
      cap.colourIndex = ColourIndexOf(k.code);
      caps.push_back(std::move(cap));
    }
  }
  return caps;
}

}  // namespace vardex::skingen
