/*
 * Finds keys by the names Linux users type, lists the names of a key, and ranks suggestions for a
 * mistyped word. One constant table holds each name with its key id and kind; the lookups scan it
 * from the top, so entry order decides which name is found or listed first. Suggestions do not use
 * the table: they lowercase the text and the caller's candidates, score them by edit distance,
 * drop the far ones, sort the rest and skip repeats. No state changes between calls, so they may
 * come in any order.
 */
#include "keys/linux_key_names.h"

#include <algorithm>
#include <array>

namespace vardex::keys {
namespace {

using K = LinuxNameKind;

// Evdev names in evdev code order, then xkb keysyms, then short forms. Keysyms and short forms
// that equal one of our own key names (F1, Esc, Pause, Menu, Mail...) are left out: ours already
// find the key. Hangul/Hanja follow the names the keys are shown with.
constexpr LinuxKeyName kNames[] = {
    {"KEY_ESC", 0x001, K::Evdev},
    {"KEY_1", 0x002, K::Evdev},
    {"KEY_2", 0x003, K::Evdev},
    {"KEY_3", 0x004, K::Evdev},
    {"KEY_4", 0x005, K::Evdev},
    {"KEY_5", 0x006, K::Evdev},
    {"KEY_6", 0x007, K::Evdev},
    {"KEY_7", 0x008, K::Evdev},
    {"KEY_8", 0x009, K::Evdev},
    {"KEY_9", 0x00A, K::Evdev},
    {"KEY_0", 0x00B, K::Evdev},
    {"KEY_MINUS", 0x00C, K::Evdev},
    {"KEY_EQUAL", 0x00D, K::Evdev},
    {"KEY_BACKSPACE", 0x00E, K::Evdev},
    {"KEY_TAB", 0x00F, K::Evdev},
    {"KEY_Q", 0x010, K::Evdev},
    {"KEY_W", 0x011, K::Evdev},
    {"KEY_E", 0x012, K::Evdev},
    {"KEY_R", 0x013, K::Evdev},
    {"KEY_T", 0x014, K::Evdev},
    {"KEY_Y", 0x015, K::Evdev},
    {"KEY_U", 0x016, K::Evdev},
    {"KEY_I", 0x017, K::Evdev},
    {"KEY_O", 0x018, K::Evdev},
    {"KEY_P", 0x019, K::Evdev},
    {"KEY_LEFTBRACE", 0x01A, K::Evdev},
    {"KEY_RIGHTBRACE", 0x01B, K::Evdev},
    {"KEY_ENTER", 0x01C, K::Evdev},
    {"KEY_LEFTCTRL", 0x01D, K::Evdev},
    {"KEY_A", 0x01E, K::Evdev},
    {"KEY_S", 0x01F, K::Evdev},
    {"KEY_D", 0x020, K::Evdev},
    {"KEY_F", 0x021, K::Evdev},
    {"KEY_G", 0x022, K::Evdev},
    {"KEY_H", 0x023, K::Evdev},
    {"KEY_J", 0x024, K::Evdev},
    {"KEY_K", 0x025, K::Evdev},
    {"KEY_L", 0x026, K::Evdev},
    {"KEY_SEMICOLON", 0x027, K::Evdev},
    {"KEY_APOSTROPHE", 0x028, K::Evdev},
    {"KEY_GRAVE", 0x029, K::Evdev},
    {"KEY_LEFTSHIFT", 0x02A, K::Evdev},
    {"KEY_BACKSLASH", 0x02B, K::Evdev},
    {"KEY_Z", 0x02C, K::Evdev},
    {"KEY_X", 0x02D, K::Evdev},
    {"KEY_C", 0x02E, K::Evdev},
    {"KEY_V", 0x02F, K::Evdev},
    {"KEY_B", 0x030, K::Evdev},
    {"KEY_N", 0x031, K::Evdev},
    {"KEY_M", 0x032, K::Evdev},
    {"KEY_COMMA", 0x033, K::Evdev},
    {"KEY_DOT", 0x034, K::Evdev},
    {"KEY_SLASH", 0x035, K::Evdev},
    {"KEY_RIGHTSHIFT", 0x036, K::Evdev},
    {"KEY_KPASTERISK", 0x037, K::Evdev},
    {"KEY_LEFTALT", 0x038, K::Evdev},
    {"KEY_SPACE", 0x039, K::Evdev},
    {"KEY_CAPSLOCK", 0x03A, K::Evdev},
    {"KEY_F1", 0x03B, K::Evdev},
    {"KEY_F2", 0x03C, K::Evdev},
    {"KEY_F3", 0x03D, K::Evdev},
    {"KEY_F4", 0x03E, K::Evdev},
    {"KEY_F5", 0x03F, K::Evdev},
    {"KEY_F6", 0x040, K::Evdev},
    {"KEY_F7", 0x041, K::Evdev},
    {"KEY_F8", 0x042, K::Evdev},
    {"KEY_F9", 0x043, K::Evdev},
    {"KEY_F10", 0x044, K::Evdev},
    {"KEY_NUMLOCK", 0x145, K::Evdev},
    {"KEY_SCROLLLOCK", 0x046, K::Evdev},
    {"KEY_KP7", 0x047, K::Evdev},
    {"KEY_KP8", 0x048, K::Evdev},
    {"KEY_KP9", 0x049, K::Evdev},
    {"KEY_KPMINUS", 0x04A, K::Evdev},
    {"KEY_KP4", 0x04B, K::Evdev},
    {"KEY_KP5", 0x04C, K::Evdev},
    {"KEY_KP6", 0x04D, K::Evdev},
    {"KEY_KPPLUS", 0x04E, K::Evdev},
    {"KEY_KP1", 0x04F, K::Evdev},
    {"KEY_KP2", 0x050, K::Evdev},
    {"KEY_KP3", 0x051, K::Evdev},
    {"KEY_KP0", 0x052, K::Evdev},
    {"KEY_KPDOT", 0x053, K::Evdev},
    {"KEY_102ND", 0x056, K::Evdev},
    {"KEY_F11", 0x057, K::Evdev},
    {"KEY_F12", 0x058, K::Evdev},
    {"KEY_RO", 0x073, K::Evdev},
    {"KEY_KATAKANAHIRAGANA", 0x070, K::Evdev},
    {"KEY_HENKAN", 0x079, K::Evdev},
    {"KEY_MUHENKAN", 0x07B, K::Evdev},
    {"KEY_KPENTER", 0x11C, K::Evdev},
    {"KEY_RIGHTCTRL", 0x11D, K::Evdev},
    {"KEY_KPSLASH", 0x135, K::Evdev},
    {"KEY_SYSRQ", 0x137, K::Evdev},
    {"KEY_RIGHTALT", 0x138, K::Evdev},
    {"KEY_HOME", 0x147, K::Evdev},
    {"KEY_UP", 0x148, K::Evdev},
    {"KEY_PAGEUP", 0x149, K::Evdev},
    {"KEY_LEFT", 0x14B, K::Evdev},
    {"KEY_RIGHT", 0x14D, K::Evdev},
    {"KEY_END", 0x14F, K::Evdev},
    {"KEY_DOWN", 0x150, K::Evdev},
    {"KEY_PAGEDOWN", 0x151, K::Evdev},
    {"KEY_INSERT", 0x152, K::Evdev},
    {"KEY_DELETE", 0x153, K::Evdev},
    {"KEY_MUTE", 0x120, K::Evdev},
    {"KEY_VOLUMEDOWN", 0x12E, K::Evdev},
    {"KEY_VOLUMEUP", 0x130, K::Evdev},
    {"KEY_POWER", 0x15E, K::Evdev},
    {"KEY_PAUSE", 0x045, K::Evdev},
    {"KEY_KPCOMMA", 0x07E, K::Evdev},
    {"KEY_HANGEUL", 0x071, K::Evdev},
    {"KEY_HANJA", 0x072, K::Evdev},
    {"KEY_YEN", 0x07D, K::Evdev},
    {"KEY_LEFTMETA", 0x15B, K::Evdev},
    {"KEY_RIGHTMETA", 0x15C, K::Evdev},
    {"KEY_COMPOSE", 0x15D, K::Evdev},
    {"KEY_STOP", 0x168, K::Evdev},
    {"KEY_COPY", 0x176, K::Evdev},
    {"KEY_PASTE", 0x178, K::Evdev},
    {"KEY_CUT", 0x177, K::Evdev},
    {"KEY_CALC", 0x121, K::Evdev},
    {"KEY_SLEEP", 0x15F, K::Evdev},
    {"KEY_WAKEUP", 0x163, K::Evdev},
    {"KEY_MAIL", 0x16C, K::Evdev},
    {"KEY_BOOKMARKS", 0x166, K::Evdev},
    {"KEY_COMPUTER", 0x16B, K::Evdev},
    {"KEY_BACK", 0x16A, K::Evdev},
    {"KEY_FORWARD", 0x169, K::Evdev},
    {"KEY_NEXTSONG", 0x119, K::Evdev},
    {"KEY_PLAYPAUSE", 0x122, K::Evdev},
    {"KEY_PREVIOUSSONG", 0x110, K::Evdev},
    {"KEY_STOPCD", 0x124, K::Evdev},
    {"KEY_HOMEPAGE", 0x132, K::Evdev},
    {"KEY_REFRESH", 0x167, K::Evdev},
    {"KEY_F13", 0x064, K::Evdev},
    {"KEY_SEARCH", 0x165, K::Evdev},
    {"KEY_MEDIA", 0x16D, K::Evdev},
    {"KEY_CALENDAR", 0x17E, K::Evdev},
    {"KEY_BREAK", 0x146, K::Evdev},
    {"KEY_ZOOMIN", 0x175, K::Evdev},
    {"KEY_ZOOMOUT", 0x174, K::Evdev},
    {"BTN_LEFT", 0x171, K::Evdev},
    {"BTN_RIGHT", 0x172, K::Evdev},
    {"BTN_MIDDLE", 0x173, K::Evdev},

    {"Escape", 0x001, K::Keysym},
    {"minus", 0x00C, K::Keysym},
    {"equal", 0x00D, K::Keysym},
    {"BackSpace", 0x00E, K::Keysym},
    {"bracketleft", 0x01A, K::Keysym},
    {"bracketright", 0x01B, K::Keysym},
    {"Return", 0x01C, K::Keysym},
    {"Control_L", 0x01D, K::Keysym},
    {"semicolon", 0x027, K::Keysym},
    {"apostrophe", 0x028, K::Keysym},
    {"grave", 0x029, K::Keysym},
    {"Shift_L", 0x02A, K::Keysym},
    {"backslash", 0x02B, K::Keysym},
    {"comma", 0x033, K::Keysym},
    {"period", 0x034, K::Keysym},
    {"slash", 0x035, K::Keysym},
    {"Shift_R", 0x036, K::Keysym},
    {"KP_Multiply", 0x037, K::Keysym},
    {"Alt_L", 0x038, K::Keysym},
    {"space", 0x039, K::Keysym},
    {"Caps_Lock", 0x03A, K::Keysym},
    {"Num_Lock", 0x145, K::Keysym},
    {"Scroll_Lock", 0x046, K::Keysym},
    {"KP_7", 0x047, K::Keysym},
    {"KP_8", 0x048, K::Keysym},
    {"KP_9", 0x049, K::Keysym},
    {"KP_Subtract", 0x04A, K::Keysym},
    {"KP_4", 0x04B, K::Keysym},
    {"KP_5", 0x04C, K::Keysym},
    {"KP_6", 0x04D, K::Keysym},
    {"KP_Add", 0x04E, K::Keysym},
    {"KP_1", 0x04F, K::Keysym},
    {"KP_2", 0x050, K::Keysym},
    {"KP_3", 0x051, K::Keysym},
    {"KP_0", 0x052, K::Keysym},
    {"KP_Decimal", 0x053, K::Keysym},
    {"KP_Enter", 0x11C, K::Keysym},
    {"Control_R", 0x11D, K::Keysym},
    {"KP_Divide", 0x135, K::Keysym},
    {"Print", 0x137, K::Keysym},
    {"Alt_R", 0x138, K::Keysym},
    {"ISO_Level3_Shift", 0x138, K::Keysym},
    {"Up", 0x148, K::Keysym},
    {"Prior", 0x149, K::Keysym},
    {"Page_Up", 0x149, K::Keysym},
    {"Left", 0x14B, K::Keysym},
    {"Right", 0x14D, K::Keysym},
    {"Down", 0x150, K::Keysym},
    {"Next", 0x151, K::Keysym},
    {"Page_Down", 0x151, K::Keysym},
    {"Sys_Req", 0x054, K::Keysym},
    {"Super_L", 0x15B, K::Keysym},
    {"Super_R", 0x15C, K::Keysym},
    {"XF86AudioMute", 0x120, K::Keysym},
    {"XF86AudioLowerVolume", 0x12E, K::Keysym},
    {"XF86AudioRaiseVolume", 0x130, K::Keysym},
    {"XF86AudioPlay", 0x122, K::Keysym},
    {"XF86AudioStop", 0x124, K::Keysym},
    {"XF86AudioPrev", 0x110, K::Keysym},
    {"XF86AudioNext", 0x119, K::Keysym},
    {"XF86AudioMedia", 0x16D, K::Keysym},
    {"XF86HomePage", 0x132, K::Keysym},
    {"XF86Reload", 0x167, K::Keysym},
    {"XF86Stop", 0x168, K::Keysym},
    {"XF86Back", 0x16A, K::Keysym},
    {"XF86Forward", 0x169, K::Keysym},
    {"XF86Favorites", 0x166, K::Keysym},
    {"XF86Search", 0x165, K::Keysym},
    {"XF86MyComputer", 0x16B, K::Keysym},
    {"XF86Calculator", 0x121, K::Keysym},
    {"XF86Mail", 0x16C, K::Keysym},
    {"XF86PowerOff", 0x15E, K::Keysym},
    {"XF86Sleep", 0x15F, K::Keysym},
    {"XF86WakeUp", 0x163, K::Keysym},
    {"XF86Copy", 0x176, K::Keysym},
    {"XF86Cut", 0x177, K::Keysym},
    {"XF86Paste", 0x178, K::Keysym},
    {"XF86ZoomIn", 0x175, K::Keysym},
    {"XF86ZoomOut", 0x174, K::Keysym},
    {"XF86Calendar", 0x17E, K::Keysym},

    {"Bksp", 0x00E, K::Short},
    {"LCtrl", 0x01D, K::Short},
    {"Control", 0x01D, K::Short},
    {"Backtick", 0x029, K::Short},
    {"LShift", 0x02A, K::Short},
    {"RShift", 0x036, K::Short},
    {"LAlt", 0x038, K::Short},
    {"Caps", 0x03A, K::Short},
    {"CapsLock", 0x03A, K::Short},
    {"ScrollLock", 0x046, K::Short},
    {"ScrLk", 0x046, K::Short},
    {"NumLock", 0x145, K::Short},
    {"RCtrl", 0x11D, K::Short},
    {"PrtSc", 0x137, K::Short},
    {"PrintScreen", 0x137, K::Short},
    {"RAlt", 0x138, K::Short},
    {"AltGr", 0x138, K::Short},
    {"PgUp", 0x149, K::Short},
    {"PageUp", 0x149, K::Short},
    {"PgDn", 0x151, K::Short},
    {"PageDown", 0x151, K::Short},
    {"Ins", 0x152, K::Short},
    {"Del", 0x153, K::Short},
    {"Super", 0x15B, K::Short},
    {"LSuper", 0x15B, K::Short},
    {"Meta", 0x15B, K::Short},
    {"LWin", 0x15B, K::Short},
    {"Windows", 0x15B, K::Short},
    {"RSuper", 0x15C, K::Short},
    {"RWin", 0x15C, K::Short},
    {"Apps", 0x15D, K::Short},
    {"PlayPause", 0x122, K::Short},
    {"VolumeUp", 0x130, K::Short},
    {"VolUp", 0x130, K::Short},
    {"VolumeDown", 0x12E, K::Short},
    {"VolDown", 0x12E, K::Short},
};

// Compares byte by byte after folding A..Z, so "key_esc" equals "KEY_ESC". Different lengths never
// match: a prefix such as "KEY_" is not enough. Bytes outside A..Z, including those of UTF-8
// sequences, must be identical.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folding by hand keeps the result independent of the C locale, and avoids passing a negative
    // char to tolower.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Levenshtein distance: the fewest insertions, deletions and substitutions of one byte that turn a
// into b. It keeps one row of the usual table instead of all of them, so memory grows with b only,
// while time grows with the product of both lengths. Letter case counts here, so NearestNames
// lowercases both sides first. Two swapped letters cost 2: "esc" against "ecs" takes the row from
// 0 1 2 3 through 1 0 1 2 and 2 1 1 1 to 3 2 1 2, and the last cell is the result.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  // Turning an empty prefix of a into the first j bytes of b takes j insertions. When a is empty
  // the loop below does not run and the result is b's length.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Save the previous row's first cell before it is overwritten: column 1 needs it as its upper
    // left neighbour.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the previous row's value here. The next column needs it as its
      // diagonal, so it must be read before the assignment below replaces it.
      const size_t above = row[j];
      // The three choices are deleting a's byte (cell above), inserting b's byte (cell to the
      // left, already updated for this row) and keeping or substituting (diagonal, free when the
      // bytes are equal).
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The span views the constant table itself, so it and the names in it stay valid for the whole
// run.
std::span<const LinuxKeyName> LinuxKeyNames() { return kNames; }

// Whole names only, with no prefix added or removed: "leftctrl" finds nothing, while
// "key_leftctrl" and "lctrl" both give 0x01D. Names left out of the table because they equal one
// of our own, such as "Esc", give nullopt too, so a caller that accepts those must look them up
// elsewhere.
std::optional<uint16_t> KeyOfLinuxName(std::string_view name) {
  for (const LinuxKeyName& entry : kNames) {
    // The first match wins, so a new entry whose name differs from an earlier one only in letter
    // case would never be reached.
    if (EqualNoCase(entry.name, name)) return entry.keyId;
  }
  return std::nullopt;
}

std::string_view EvdevNameOfKey(uint16_t keyId) {
  for (const LinuxKeyName& entry : kNames) {
    // The kind test matters for keys that have other names but no evdev name: 0x054 is listed only
    // as the keysym "Sys_Req" and must give an empty result here.
    if (entry.kind == LinuxNameKind::Evdev && entry.keyId == keyId) return entry.name;
  }
  return {};
}

// Table order puts the evdev name first when there is one: 0x138 gives KEY_RIGHTALT, Alt_R,
// ISO_Level3_Shift, RAlt, AltGr. An unlisted key gives an empty vector. The views point into
// static storage, so they outlive the vector.
std::vector<std::string_view> LinuxNamesOfKey(uint16_t keyId) {
  std::vector<std::string_view> names;
  for (const LinuxKeyName& entry : kNames) {
    if (entry.keyId == keyId) names.push_back(entry.name);
  }
  return names;
}

// Keeps the length and changes only A..Z, the same folding as EqualNoCase, so two texts equal
// there are also equal after this call.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Scores every candidate, sorts the close ones and copies their original spelling into the result.
// The result may hold fewer than count names, or none when nothing is close enough.
std::vector<std::string> NearestNames(std::string_view text,
                                      std::span<const std::string> candidates, size_t count) {
  const std::string lowered = AsciiLower(text);
  struct Scored {
    size_t distance;
    // Index into candidates, kept so that the original spelling can be returned rather than the
    // lowercased copy.
    size_t order;
  };
  std::vector<Scored> scored;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string candidate = AsciiLower(candidates[i]);
    const size_t distance = EditDistance(lowered, candidate);
    // The limit follows the candidate's length, not the text's: "Esc" allows 3/2 + 2 = 3 edits,
    // "KEY_LEFTCTRL" allows 12/2 + 2 = 8. For short candidates it is loose, so any text of up to
    // three bytes is within reach of "Esc". An empty text is as far away as the candidate is long,
    // and so reaches only candidates of at most four bytes.
    if (distance <= candidate.size() / 2 + 2) scored.push_back({distance, i});
  }
  // Entries were pushed in candidate order, and the stable sort keeps that order among equal
  // distances. A plain sort could shuffle ties and make suggestions vary.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.distance < b.distance; });
  std::vector<std::string> nearest;
  for (const Scored& s : scored) {
    const std::string& name = candidates[s.order];
    // Candidates that differ only in letter case have the same distance, so the spelling listed
    // first is the one kept. Skipping repeats before the count is checked keeps them from using up
    // a place in the result.
    const bool seen = std::any_of(nearest.begin(), nearest.end(),
                                  [&](const std::string& n) { return EqualNoCase(n, name); });
    if (seen) continue;
    nearest.push_back(name);
    if (nearest.size() == count) break;
  }
  return nearest;
}

}  // namespace vardex::keys
