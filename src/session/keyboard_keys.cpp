/*
 * Works out which keys can be remapped, describes what they do in a profile, and stores changes to
 * them. The list from RemappableKeys is the input of the other two functions, which look up table
 * rows without a range check of their own and so depend on its filtering. Changes are resolved
 * into records first and reach the model only once the whole list has passed.
 */
#include "session/keyboard_keys.h"

#include <algorithm>
#include <map>

#include "devicemodel/key_map_entry.h"
#include "keys/key_code_table.h"
#include "keys/key_ids.h"

namespace vardex::session {
namespace {

namespace hm = hostmodel;

// Sort key of the key pickers: list code, G-keys after every key of the table.
uint32_t PickerOrder(uint16_t keyId) {
  // The offset of 0x10000 puts these keys above any list code that fits in 16 bits.
  if (keyId >= keys::kKeyGBankA) return 0x10000u + keyId;
  return keys::ListCodeOfKey(keyId);
}

}  // namespace

std::vector<uint16_t> RemappableKeys(std::span<const uint8_t> defaultKeyMap,
                                     devicemodel::KeyMapLayout layout) {
  std::vector<uint16_t> found;
  for (int i = 0; i < layout.keyCount; ++i) {
    const auto entry = devicemodel::EntryAt(defaultKeyMap, static_cast<size_t>(i));
    if (!entry) break;
    const uint16_t key = devicemodel::KeyOfDefaultEntry(*entry);
    // Keys whose row lies outside a profile's table are dropped, since there is no record to read
    // or store for them.
    if (key == keys::kNoKey || keys::RowOfKey(key) >= hm::kRowsPerProfile) continue;
    if (std::find(found.begin(), found.end(), key) == found.end()) found.push_back(key);
  }
  // The key id breaks ties between equal list codes, so the order doesn't depend on positions in
  // the key map.
  std::stable_sort(found.begin(), found.end(), [](uint16_t a, uint16_t b) {
    return std::pair(PickerOrder(a), a) < std::pair(PickerOrder(b), b);
  });
  return found;
}

std::vector<KeyListing> ListKeys(hm::HostModel& model, int profile,
                                 std::span<const uint16_t> remappable, const KeyNames& names) {
  std::vector<KeyListing> listing;
  listing.reserve(remappable.size());
  for (const uint16_t key : remappable) {
    const hm::KeyAssignment record = model.table.Record(profile, keys::RowOfKey(key));
    listing.push_back({key, names.NameOf(key), std::string(AssignmentKindName(record.kind)),
                       DescribeKeyAction(record, model.macros, names),
                       FormatKeyAction(record, model.macros, names)});
  }
  return listing;
}

std::string ApplyKeyChanges(hm::HostModel& model, int profile, std::span<const KeyChange> changes,
                            std::span<const uint16_t> remappable, const KeyNames& names) {
  // Filled by the first loop and stored by the second; every error return lies in the first,
  // before the model is touched.
  std::vector<std::pair<int, hm::KeyAssignment>> records;
  std::map<uint16_t, int> cycles;  // macro id -> cycles given with *CYCLES
  for (const KeyChange& change : changes) {
    if (std::find(remappable.begin(), remappable.end(), change.keyId) == remappable.end()) {
      return "'" + change.keyText + "' (" + names.NameOf(change.keyId) +
             ") is no key of this keyboard that can be remapped";
    }
    const int row = keys::RowOfKey(change.keyId);
    for (const auto& [earlier, unused] : records) {
      // Rows are compared, not key ids, because the row decides which record is overwritten.
      if (earlier == row) return "'" + change.keyText + "' is given more than once";
    }
    ResolvedKeyAction resolved = ResolveKeyAction(change.action, row, model.macros);
    if (!resolved.record) return resolved.error;
    if (change.action.cycles) {
      const uint16_t id = resolved.record->MacroId();
      // emplace keeps the first count: macro 7 given 3 and again 3 passes, while 3 and then 5 is
      // refused.
      const auto [at, added] = cycles.emplace(id, *change.action.cycles);
      if (!added && at->second != *change.action.cycles) {
        return "macro '" + change.action.macroName + "' is given two different cycle counts";
      }
    }
    records.emplace_back(row, *resolved.record);
  }
  // The cycle count belongs to the macro (the keyboard plays every key's macro with it); the key
  // editor also keeps it in each record that plays the macro.
  for (auto& [row, record] : records) {
    // The lookup goes by macro, not by key: if one change plays macro 7 with 3 cycles and another
    // plays it with no count, both records get 3.
    const auto at = cycles.find(record.MacroId());
    if (record.Is(hm::AssignmentKind::Macro) && at != cycles.end()) {
      record.extra = static_cast<uint16_t>(at->second);
    }
    model.table.SetRecord(profile, row, record);
  }
  if (!cycles.empty()) {
    // The counts are set in a copy of the whole macro list, which Install then puts in place;
    // without any given count the macros aren't touched.
    std::vector<hm::MacroRecord> macros(model.macros.Records().begin(),
                                        model.macros.Records().end());
    for (hm::MacroRecord& macro : macros) {
      if (const auto at = cycles.find(macro.id); at != cycles.end()) {
        macro.cycles = static_cast<uint8_t>(at->second);
      }
    }
    model.macros.Install(std::move(macros));
  }
  return {};
}

}  // namespace vardex::session
