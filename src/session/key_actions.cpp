/*
 * Turns typed action text into key assignment records and back. On the way in, ParseKeyAction
 * yields a KeyAction that knows neither key row nor macro library, and ResolveKeyAction then ties
 * it to both. On the way out, FormatKeyAction writes text for the parser and DescribeKeyAction a
 * name for people. KeyNames serves both directions, and its search order decides which key a
 * shared name means. Bad input comes back as an error string beside an empty optional.
 */
#include "session/key_actions.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "devicemodel/key_map_entry.h"
#include "devicemodel/key_map_image.h"
#include "hostmodel/assignment_table.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"
#include "keys/linux_key_names.h"
#include "keys/media_usages.h"
#include "keys/text_encoding.h"

namespace vardex::session {
namespace {

namespace hm = hostmodel;
using hm::AssignmentKind;

// Indexed by the kind's numeric code in AssignmentKindName, so reordering the entries would
// mislabel kinds.
constexpr std::array<std::string_view, 9> kKindNames{"Default",       "Disabled",   "SingleKey",
                                                     "LaunchProgram", "Macro",      "StopMacro",
                                                     "TextBlock",     "Multimedia", "FunctionKey"};

struct MouseName {
  std::string_view name;
  uint16_t keyId;
};
// Read by both ParseMouse and FormatSingleKey, so a button added here is parsed and printed alike.
constexpr std::array<MouseName, 5> kMouseNames{{{"left", keys::kKeyMouseLeft},
                                                {"right", keys::kKeyMouseRight},
                                                {"middle", keys::kKeyMouseMiddle},
                                                {"wheel-up", keys::kKeyWheelUp},
                                                {"wheel-down", keys::kKeyWheelDown}}};

// The last G-key id itself, not one past it: loops and range tests against it use <=.
constexpr uint16_t kLastGKey = keys::kKeyGBankB + keys::kGKeysPerBank - 1;

// Folds only A to Z and leaves other bytes alone. The result therefore has the length of the
// input, which ParseKeyAction relies on, and accented letters still differ by case.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsGKey(uint16_t keyId) { return keyId >= keys::kKeyGBankA && keyId <= kLastGKey; }

std::string GKeyName(uint16_t keyId) {
  // Numbering restarts in bank B: kKeyGBankB + 2 gives "G3 (bank B)".
  if (keyId < keys::kKeyGBankB) return "G" + std::to_string(keyId - keys::kKeyGBankA + 1);
  return "G" + std::to_string(keyId - keys::kKeyGBankB + 1) + " (bank B)";
}

// A number written in full (decimal, or hexadecimal after "0x"); nullopt for anything else.
std::optional<uint32_t> ParseNumber(std::string_view text, int base) {
  uint32_t value = 0;
  if (text.empty()) return std::nullopt;
  // from_chars takes neither a "0x" prefix nor a sign for an unsigned value, so the caller strips
  // the prefix. It stops at the first foreign character, which is why the end is compared too:
  // "12a" would otherwise read as 12. A number beyond 32 bits comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<uint16_t> ParseKeyId(std::string_view text) {
  // Three characters at least means that one digit or more follows the prefix. Without the prefix,
  // text is never taken as a key id.
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  const auto value = ParseNumber(text.substr(2), 16);
  if (!value || *value > 0xFFFF) return std::nullopt;
  const auto id = static_cast<uint16_t>(*value);
  // Outside the G-keys an id must lie below 0x200 and have a filled table record, so a well-formed
  // number for no known key is refused.
  if (IsGKey(id) || (id < 0x200 && !keys::KeyCodeRecordOfKey(id).empty())) return id;
  return std::nullopt;
}

std::optional<uint16_t> FindIn(const std::vector<std::pair<std::string, uint16_t>>& names,
                               const std::string& lowered) {
  // The first match wins, so the order in which the constructor adds names settles duplicates.
  for (const auto& [name, id] : names) {
    if (name == lowered) return id;
  }
  return std::nullopt;
}

ParsedKeyAction Error(std::string message) { return {std::nullopt, std::move(message)}; }

ParsedKeyAction Action(AssignmentKind kind, uint32_t value = 0) {
  KeyAction action;
  action.kind = kind;
  action.value = value;
  return {action, {}};
}

ParsedKeyAction ParseKeyTarget(std::string_view name, const KeyNames& names) {
  const auto key = names.Find(name);
  if (!key) return Error(names.NotFound(name));
  // Multimedia keys are stored as their own kind with a list index, so they are turned away here
  // with a hint to the right prefix.
  if (keys::IsMultimediaKey(*key)) {
    return Error("'" + std::string(name) + "' is a multimedia key: use media:NAME");
  }
  if (!KeySendableFromKeyMap(*key)) {
    return Error("the keyboard cannot send '" + std::string(name) + "' from a key");
  }
  return Action(AssignmentKind::SingleKey, *key);
}

ParsedKeyAction ParseMouse(std::string_view name) {
  for (const MouseName& mouse : kMouseNames) {
    if (Lower(name) == mouse.name) return Action(AssignmentKind::SingleKey, mouse.keyId);
  }
  return Error("mouse: takes left, right, middle, wheel-up or wheel-down, not '" +
               std::string(name) + "'");
}

ParsedKeyAction ParseMedia(std::string_view name, const KeyNames& names) {
  if (const auto key = names.Find(name)) {
    // The stored value is the position in the multimedia list, not the key id, hence the search
    // after the name is resolved. A name that belongs to an ordinary key falls through to the same
    // error as an unknown one.
    for (uint32_t i = 0; i < keys::kMultimediaCount; ++i) {
      if (keys::MultimediaKey(i) == *key) return Action(AssignmentKind::Multimedia, i);
    }
  }
  return Error("no multimedia key is named '" + std::string(name) + "'");
}

ParsedKeyAction ParseFunction(std::string_view number) {
  const auto n = ParseNumber(number, 10);
  if (!n || *n < 1 || *n > hm::kFunctionKeyCount) {
    return Error("function: takes a number from 1 to 11, not '" + std::string(number) + "'");
  }
  // Typed numbers start at 1 and stored ones at 0: function:11 is stored as 10.
  return Action(AssignmentKind::FunctionKey, *n - 1);
}

ParsedKeyAction ParseMacro(std::string_view text) {
  KeyAction action;
  action.kind = AssignmentKind::Macro;
  // Only the last star can start a cycle count. "a*b" and "a*" have no number after it and stay
  // whole as names, while "a*300" has one out of range and is an error, not a name.
  const size_t star = text.rfind('*');
  if (star != std::string_view::npos) {
    const std::string_view digits = text.substr(star + 1);
    if (const auto cycles = ParseNumber(digits, 10)) {
      if (*cycles < 1 || *cycles > 255) {
        return Error("macro cycles must be 1..255, not " + std::string(digits));
      }
      action.cycles = static_cast<int>(*cycles);
      text = text.substr(0, star);
    }
  }
  // Tested after the count is cut off, so "macro:*3" is refused as well.
  if (text.empty()) return Error("macro: needs the name of a macro");
  action.macroName = std::string(text);
  return {action, {}};
}

// The UTF-8 name of a macro.
std::string MacroName(const hm::MacroRecord& macro) { return keys::ToUtf8(macro.name); }

// A macro name written so that ParseMacro reads it back with these cycles.
std::string MacroActionText(const hm::MacroRecord& macro) {
  std::string text = "macro:" + MacroName(macro);
  // A name such as "b*7" would read back as macro "b" with 7 cycles. Such names always get a count
  // appended, giving "b*7*1" for one cycle, so that the parser cuts off only that last part. The
  // test uses ParseNumber just as ParseMacro does, which keeps the two in agreement about what
  // counts as a number.
  const bool starDigits = [&] {
    const size_t star = text.rfind('*');
    return star != std::string::npos && ParseNumber(text.substr(star + 1), 10).has_value();
  }();
  if (macro.cycles != 1 || starDigits) text += "*" + std::to_string(macro.cycles);
  return text;
}

std::optional<std::string> FormatSingleKey(uint16_t keyId, const KeyNames& names) {
  // Mouse buttons are SingleKey records too, so they are looked for first and printed with mouse:
  // instead of key:.
  for (const MouseName& mouse : kMouseNames) {
    if (mouse.keyId == keyId) return "mouse:" + std::string(mouse.name);
  }
  if (keyId == keys::kNoKey) return std::nullopt;
  return "key:" + names.UniqueNameOf(keyId);
}

}  // namespace

std::string_view AssignmentKindName(uint16_t kind) {
  return kind < kKindNames.size() ? kKindNames[kind] : std::string_view("Unknown");
}

std::string KeyIdText(uint16_t keyId) {
  // Room for "0x", the four hexadecimal digits a 16-bit id can need, and the terminator.
  char text[8];
  std::snprintf(text, sizeof text, "0x%03x", keyId);
  return text;
}

KeyNames::KeyNames(const keys::LanguageTexts& texts, KeyNameStyle style)
    : texts_(texts), style_(style) {
  for (int row = 0; row < keys::kKeyTableRows; ++row) {
    const keys::KeyCodeRecord& record = keys::KeyCodeRecordOfRow(row);
    if (record.empty()) continue;
    const uint16_t id = keys::KeyOfRow(row);
    if (!record.languageKey.empty()) {
      const std::u16string text = texts.GetText(record.languageKey);
      // A key without a usable text in this language gets no display entry; it is still found by
      // the English name added below.
      if (!text.empty() && text != keys::kMissingText) {
        displayNames_.emplace_back(Lower(keys::ToUtf8(text)), id);
      }
    }
    englishNames_.emplace_back(Lower(keys::ToUtf8(record.name)), id);
  }
  // Right Shift is listed twice (0x036 and 0x136); both names find the first row, 0x036.
  for (uint16_t id = keys::kKeyGBankA; id <= kLastGKey; ++id) {
    displayNames_.emplace_back(Lower(GKeyName(id)), id);
  }
}

std::string KeyNames::NameOf(uint16_t keyId) const {
  if (style_ == KeyNameStyle::Evdev) {
    const std::string_view evdev = keys::EvdevNameOfKey(keyId);
    // Keys without an evdev name fall through to their own name, so this style can print both
    // sorts.
    if (!evdev.empty()) return std::string(evdev);
  }
  return OwnNameOf(keyId);
}

std::string KeyNames::OwnNameOf(uint16_t keyId) const {
  // Answered before the table lookup, so the 0x200 limit below does not touch G-keys.
  if (IsGKey(keyId)) return GKeyName(keyId);
  const keys::KeyCodeRecord& record = keys::KeyCodeRecordOfKey(keyId);
  if (record.empty() || keyId >= 0x200) return KeyIdText(keyId);
  if (!record.languageKey.empty()) {
    const std::u16string text = texts_.GetText(record.languageKey);
    if (!text.empty() && text != keys::kMissingText) return keys::ToUtf8(text);
  }
  return keys::ToUtf8(record.name);
}

std::string KeyNames::UniqueNameOf(uint16_t keyId) const {
  std::string name = NameOf(keyId);
  // Keys can share a name, and Find returns just one of them. With own names, 0x136 is called the
  // same as 0x036 and Find gives 0x036, so 0x136 is printed as its id.
  const auto found = Find(name);
  return found && *found == keyId ? name : KeyIdText(keyId);
}

std::optional<uint16_t> KeyNames::Find(std::string_view text) const {
  const std::string lowered = Lower(text);
  if (auto id = FindIn(displayNames_, lowered)) return id;
  if (auto id = FindIn(englishNames_, lowered)) return id;
  // The Linux lookup gets the text as typed, not the lowered copy.
  if (auto id = keys::KeyOfLinuxName(text)) return id;
  return ParseKeyId(text);
}

std::string KeyNames::NotFound(std::string_view text) const {
  std::vector<std::string> candidates;
  for (int row = 0; row < keys::kKeyTableRows; ++row) {
    if (!keys::KeyCodeRecordOfRow(row).empty())
      candidates.push_back(OwnNameOf(keys::KeyOfRow(row)));
  }
  for (uint16_t id = keys::kKeyGBankA; id <= kLastGKey; ++id) candidates.push_back(GKeyName(id));
  for (const keys::LinuxKeyName& entry : keys::LinuxKeyNames()) {
    candidates.emplace_back(entry.name);
  }
  std::string message = "no key is named '" + std::string(text) + "'";
  const auto nearest = keys::NearestNames(text, candidates);
  for (size_t i = 0; i < nearest.size(); ++i) {
    message += (i == 0 ? " (nearest: " : ", ") + nearest[i];
  }
  if (!nearest.empty()) message += ")";
  return message;
}

bool KeySendableFromKeyMap(uint16_t keyId) {
  if (keyId == keys::kNoKey || IsGKey(keyId)) return false;
  // Sendability is tested by a round trip: the key is turned into a key map entry and the entry
  // back into a key. Rows are compared, not ids, and the extended Right Shift is let through
  // although it reads back as the plain one.
  const uint16_t back = devicemodel::KeyOfDefaultEntry(devicemodel::EntryOfSingleKey(keyId));
  return keys::RowOfKey(back) == keys::RowOfKey(keyId) ||
         (keyId == keys::kKeyRightShiftExtended && back == keys::kKeyRightShift);
}

ParsedKeyAction ParseKeyAction(std::string_view text, const KeyNames& names) {
  const std::string lowered = Lower(text);
  if (lowered == "default") return Action(AssignmentKind::Default);
  if (lowered == "disabled") return Action(AssignmentKind::Disabled);
  if (lowered == "stop-macro") return Action(AssignmentKind::StopMacro);
  // The first colon ends the prefix, so later ones belong to the name: "macro:a:b" means the macro
  // "a:b".
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return Error("'" + std::string(text) +
                 "' is no action (default, disabled, stop-macro, key:NAME, mouse:BUTTON, "
                 "media:NAME, function:N or macro:NAME[*CYCLES])");
  }
  // The position found in text also fits lowered, as both have the same length. The prefix thus
  // ignores case, while the rest keeps its typed spelling for the exact macro name match.
  const std::string prefix = lowered.substr(0, colon);
  const std::string_view rest = text.substr(colon + 1);
  if (prefix == "key") return ParseKeyTarget(rest, names);
  if (prefix == "mouse") return ParseMouse(rest);
  if (prefix == "media") return ParseMedia(rest, names);
  if (prefix == "function") return ParseFunction(rest);
  if (prefix == "macro") return ParseMacro(rest);
  return Error("unknown action '" + std::string(text.substr(0, colon)) +
               ":' (key:, mouse:, media:, function: or macro:)");
}

const hm::MacroRecord* FindMacroByName(std::span<const hm::MacroRecord> macros,
                                       std::string_view name) {
  // Exact names go first, so with macros "Run" and "run" either can be reached by its own
  // spelling, while "RUN" matches both in the second pass and gives nullptr. The pointer returned
  // points into the caller's span.
  for (const hm::MacroRecord& macro : macros) {
    if (MacroName(macro) == name) return &macro;
  }
  const hm::MacroRecord* found = nullptr;
  const std::string lowered = Lower(name);
  for (const hm::MacroRecord& macro : macros) {
    if (Lower(MacroName(macro)) != lowered) continue;
    if (found) return nullptr;
    found = &macro;
  }
  return found;
}

ResolvedKeyAction ResolveKeyAction(const KeyAction& action, int row,
                                   const hm::MacroLibrary& macros) {
  hm::KeyAssignment record;
  record.SetKind(action.kind);
  // Set for every kind first; the macro case below overwrites it with the cycle count.
  record.extra = hm::ExtraKeyCode(row);
  record.value = action.value;
  switch (action.kind) {
    case AssignmentKind::Default:
    case AssignmentKind::Disabled:
    case AssignmentKind::StopMacro: record.value = 0; break;
    case AssignmentKind::SingleKey:
      // Compared by row, so an id that differs from the key's own but shares its row also becomes
      // Default.
      if (keys::RowOfKey(static_cast<uint16_t>(action.value)) == row) {
        record.SetKind(AssignmentKind::Default);
        record.value = 0;
      }
      break;
    case AssignmentKind::Macro: {
      const hm::MacroRecord* macro = FindMacroByName(macros.Records(), action.macroName);
      if (!macro)
        return {std::nullopt, "the keyboard holds no macro named '" + action.macroName +
                                  "' (vardexctl macro list shows its macros)"};
      record.value = macro->id;
      // A typed count wins over the macro's own: "macro:x*3" stores 3, and "macro:x" stores the
      // count held in the library.
      record.extra = static_cast<uint16_t>(action.cycles.value_or(macro->cycles));
      break;
    }
    // Multimedia and function values are kept as the parser stored them.
    default: break;
  }
  return {record, {}};
}

std::optional<std::string> FormatKeyAction(const hm::KeyAssignment& record,
                                           const hm::MacroLibrary& macros, const KeyNames& names) {
  switch (record.Kind()) {
    case AssignmentKind::Default: return "default";
    case AssignmentKind::Disabled: return "disabled";
    case AssignmentKind::StopMacro: return "stop-macro";
    case AssignmentKind::SingleKey:
      return FormatSingleKey(static_cast<uint16_t>(record.value), names);
    case AssignmentKind::Multimedia: {
      const uint16_t key = keys::MultimediaKey(record.value);
      // An index that stands for no multimedia key has no text.
      if (key == keys::kNoKey) return std::nullopt;
      // UniqueNameOf, where DescribeKeyAction uses NameOf: this text must lead Find back to the
      // same key, even when two keys share a name.
      return "media:" + names.UniqueNameOf(key);
    }
    case AssignmentKind::FunctionKey:
      // Checked on the stored value, which counts from 0, before one is added for the text.
      if (record.value >= hm::kFunctionKeyCount) return std::nullopt;
      return "function:" + std::to_string(record.value + 1);
    case AssignmentKind::Macro: {
      const hm::MacroRecord* macro = hm::FindMacro(macros.Records(), record.MacroId());
      // The record holds only the macro's id, so without its library entry there is no name to
      // write.
      if (!macro) return std::nullopt;
      return MacroActionText(*macro);
    }
    default: return std::nullopt;
  }
}

std::string DescribeKeyAction(const hm::KeyAssignment& record, const hm::MacroLibrary& macros,
                              const KeyNames& names) {
  switch (record.Kind()) {
    case AssignmentKind::SingleKey: return names.NameOf(static_cast<uint16_t>(record.value));
    case AssignmentKind::Macro: return keys::ToUtf8(macros.NameById(record.MacroId()));
    case AssignmentKind::Multimedia: {
      const uint16_t key = keys::MultimediaKey(record.value);
      return key == keys::kNoKey ? std::string() : names.NameOf(key);
    }
    case AssignmentKind::FunctionKey:
      // The language keys count from 1 like the typed form, so stored value 0 reads
      // FUNC_KEY_DESC1.
      return keys::ToUtf8(
          names.Texts().GetText("FUNC_KEY_DESC" + std::to_string(record.value + 1)));
    default: return {};
  }
}

}  // namespace vardex::session
