// The names Linux users already know for keys, mapped to our key ids: the kernel's evdev names
// (linux/input-event-codes.h: KEY_A, KEY_LEFTMETA, BTN_LEFT), xkb keysym names (Escape, Return,
// Super_L, Prior, XF86AudioMute) and common short forms (Esc, Super, Win, PgUp, Del). Lookups
// ignore ASCII letter case. Several names may stand for one key; every name stands for one key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vardex::keys {

enum class LinuxNameKind : uint8_t { Evdev, Keysym, Short };

struct LinuxKeyName {
  std::string_view name;
  uint16_t keyId;
  LinuxNameKind kind;
};

// Every name, evdev names first (in evdev code order), then keysyms, then short forms.
std::span<const LinuxKeyName> LinuxKeyNames();

// The key a Linux name stands for (letter case ignored); nullopt when none.
std::optional<uint16_t> KeyOfLinuxName(std::string_view name);
// The evdev name of a key ("KEY_ESC", "BTN_LEFT"); empty when the kernel has none for it.
std::string_view EvdevNameOfKey(uint16_t keyId);
// Every Linux name of a key, in table order.
std::vector<std::string_view> LinuxNamesOfKey(uint16_t keyId);

// ASCII lower case.
std::string AsciiLower(std::string_view text);

// The at most count candidates nearest to text by edit distance, letter case ignored; ties keep
// the candidates' order. Candidates further than half their length plus two away are left out, so
// a nonsense word gets no suggestion.
std::vector<std::string> NearestNames(std::string_view text,
                                      std::span<const std::string> candidates, size_t count = 3);

}  // namespace vardex::keys
