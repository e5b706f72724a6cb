// The text forms in which people and scripts name keys and key actions (vardexctl prints them and
// reads them back, so every printed form is accepted as input).
//
// Key names: the display name of the key (the language file's text), "G1".."G9" for the extra
// keys of bank A and "G1 (bank B)".."G9 (bank B)" for bank B; letter case is ignored. The key
// table's English name, the Linux names (evdev KEY_*, xkb keysyms and short forms,
// keys/linux_key_names.h) and the key id ("0x01e") are accepted too, so that scripts keep working
// under another language.
//
// Actions:
//   default | disabled | stop-macro
//   key:NAME                 another key (a key the keyboard can send from a key map)
//   mouse:left|right|middle|wheel-up|wheel-down
//   media:NAME               one of the 18 multimedia keys, by key name
//   function:N               keyboard function 1..11
//   macro:NAME[*CYCLES]      a macro of the keyboard's library; CYCLES 1..255. The last '*' that
//                            is followed by digits only starts CYCLES, so a name that itself ends
//                            in '*' and digits is written with its cycles ("macro:a*2*1").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostmodel/key_assignment.h"
#include "hostmodel/macro_library.h"
#include "keys/language_texts.h"

namespace vardex::session {

// "Default", "Disabled", "SingleKey", ...; "Unknown" for codes outside the table.
std::string_view AssignmentKindName(uint16_t kind);

// "0x01e": the form key ids are printed in.
std::string KeyIdText(uint16_t keyId);

// How keys are named in output: by our own names, or by their evdev names (KEY_A) where the
// kernel has one.
enum class KeyNameStyle { Own, Evdev };

class KeyNames {
 public:
  // Looks up every display name once; texts must outlive this object.
  explicit KeyNames(const keys::LanguageTexts& texts, KeyNameStyle style = KeyNameStyle::Own);

  // The name a key is printed with (UTF-8): its display name, or the key table's English name
  // when the language has none; the key id for keys that have neither. With KeyNameStyle::Evdev
  // the evdev name where there is one.
  std::string NameOf(uint16_t keyId) const;
  // Our own name of a key, whatever the style.
  std::string OwnNameOf(uint16_t keyId) const;
  // NameOf when Find gives the key back from it, else KeyIdText: a name that is safe to feed back.
  std::string UniqueNameOf(uint16_t keyId) const;
  // The key a name stands for (display names first, then English names, then a key id of the key
  // table or a G-key). nullopt when nothing matches.
  std::optional<uint16_t> Find(std::string_view text) const;
  // "no key is named 'TEXT'", with the three nearest accepted names when some are near.
  std::string NotFound(std::string_view text) const;

  const keys::LanguageTexts& Texts() const { return texts_; }

 private:
  const keys::LanguageTexts& texts_;
  KeyNameStyle style_;
  std::vector<std::pair<std::string, uint16_t>> displayNames_;  // lower-cased name, key id
  std::vector<std::pair<std::string, uint16_t>> englishNames_;
};

// An action as typed, not yet tied to a key or to the keyboard's macros.
struct KeyAction {
  hostmodel::AssignmentKind kind = hostmodel::AssignmentKind::Default;
  uint32_t value = 0;         // SingleKey: key id; Multimedia: 0..17; FunctionKey: 0..10
  std::string macroName;      // Macro: the name as typed (UTF-8)
  std::optional<int> cycles;  // Macro: *CYCLES when given
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

struct ParsedKeyAction {
  std::optional<KeyAction> action;
  std::string error;  // why text is no action, when action is empty
};
ParsedKeyAction ParseKeyAction(std::string_view text, const KeyNames& names);

// True when a key map entry can send keyId and reads back as keyId: what key:NAME accepts.
bool KeySendableFromKeyMap(uint16_t keyId);

// The macro of the library a typed name means: the exact name, else the only one whose name
// differs by ASCII letter case. nullptr when none or several.
const hostmodel::MacroRecord* FindMacroByName(std::span<const hostmodel::MacroRecord> macros,
                                              std::string_view name);

struct ResolvedKeyAction {
  std::optional<hostmodel::KeyAssignment> record;
  std::string error;
};
// The record that action gives the key at row (0..273) as the key editor stores it: extra carries
// the G-key code on rows 256..273 (the cycle count for a macro); a key mapped to itself is
// Default. A macro is looked up in macros by name.
ResolvedKeyAction ResolveKeyAction(const KeyAction& action, int row,
                                   const hostmodel::MacroLibrary& macros);

// The ACTION text that gives record back; nullopt for records no action produces (program and
// text keys, a macro the library does not hold, unknown kinds or values).
std::optional<std::string> FormatKeyAction(const hostmodel::KeyAssignment& record,
                                           const hostmodel::MacroLibrary& macros,
                                           const KeyNames& names);
// The action as a person reads it in a key's tooltip: the name of the key, macro, multimedia key
// or function the record names; empty for kinds without one.
std::string DescribeKeyAction(const hostmodel::KeyAssignment& record,
                              const hostmodel::MacroLibrary& macros, const KeyNames& names);

}  // namespace vardex::session
