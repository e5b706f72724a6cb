// The keys of the keyboard and what each does in one on-board profile, read and changed without
// the windows (vardexctl keys / key set).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devicemodel/key_map_image.h"
#include "hostmodel/host_model.h"
#include "session/key_actions.h"

namespace vardex::session {

// The keys the keyboard's key map lets the host remap: the key of every default entry that names
// one, each once, in the order of the key pickers (list code), the G-keys last.
std::vector<uint16_t> RemappableKeys(std::span<const uint8_t> defaultKeyMap,
                                     devicemodel::KeyMapLayout layout);

struct KeyListing {
  uint16_t keyId = 0;
  std::string name;                // KeyNames::NameOf
  std::string kind;                // AssignmentKindName
  std::string action;              // DescribeKeyAction
  std::optional<std::string> set;  // FormatKeyAction: the ACTION that gives this back
};
// What every remappable key does in profile of model.
std::vector<KeyListing> ListKeys(hostmodel::HostModel& model, int profile,
                                 std::span<const uint16_t> remappable, const KeyNames& names);

struct KeyChange {
  uint16_t keyId = 0;
  KeyAction action;
  std::string keyText;  // the key as typed, for messages
};

// Stores every change in profile of model as the key editor stores it: the record of the key's
// row, a macro's cycles also into the macro. The whole list is checked first: a key the keyboard
// cannot remap, a macro the library does not hold, or one macro given two cycle counts leaves
// the model unchanged and returns the message; empty on success.
std::string ApplyKeyChanges(hostmodel::HostModel& model, int profile,
                            std::span<const KeyChange> changes,
                            std::span<const uint16_t> remappable, const KeyNames& names);

}  // namespace vardex::session
