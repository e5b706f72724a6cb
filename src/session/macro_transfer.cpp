/*
 * Checks macros read from a file, merges them into the keyboard's library, and commits or deletes
 * library macros. An import passes through in order: the checks turn file entries into records
 * without ids, the merge matches those records by name and gives new ones an id, and the commit
 * hands the finished list to the host model. The checks and the merge work on copies and report
 * problems as text, so nothing reaches the model before the commit. An empty string means success
 * throughout.
 */
#include "session/macro_transfer.h"

#include <algorithm>

#include "device/result_codes.h"
#include "devicemodel/macro_event.h"
#include "devicemodel/macro_image.h"
#include "keys/media_usages.h"
#include "keys/text_encoding.h"

namespace vardex::session {
namespace {

namespace hm = hostmodel;

// "macro 3 ('name')" for messages: the name cut at 60 bytes, control characters shown as '?'.
std::string MacroLabel(size_t index, const ImportedMacro& macro) {
  std::string label = "macro " + std::to_string(index + 1);
  if (macro.name.empty()) return label;
  std::string name = macro.name.size() > 60 ? macro.name.substr(0, 60) + "..." : macro.name;
  for (char& c : name) {
    // Without the cast, bytes of 0x80 and above are negative where char is signed, and every
    // non-ASCII letter would become '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return label + " ('" + name + "')";
}

// Validity is tested on the original bytes, since name is already the converted text. The length
// counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses two.
std::string CheckName(const ImportedMacro& macro, const std::u16string& name) {
  if (!keys::IsValidUtf8(macro.name)) return "its name is not UTF-8 text";
  if (name.empty()) return "it has no name";
  if (name.find(u'\0') != std::u16string::npos) return "its name holds a zero character";
  if (name.size() > hm::kMacroNameMaxChars) {
    return "its name has " + std::to_string(name.size()) + " characters; at most " +
           std::to_string(hm::kMacroNameMaxChars) + " fit";
  }
  return {};
}

// A key the keyboard plays back as itself: its macro event decodes to the same key.
bool PlayableInMacro(uint16_t keyId) {
  const hm::MacroAction step{0, keyId, hm::kMacroPress};
  return devicemodel::DecodeMacroEvent(devicemodel::EncodeMacroEvent(step)).key == keyId;
}

// Returns the first violation. out may be partly filled by then, which is harmless because
// CheckImportedMacros drops the whole list on an error.
std::string CheckStep(const ImportedStep& step, const KeyNames& names, hm::MacroAction& out) {
  const auto key = names.Find(step.key);
  if (!key) return names.NotFound(step.key);
  if (keys::IsMultimediaKey(*key)) return "'" + step.key + "' is a multimedia key";
  if (!PlayableInMacro(*key)) return "the keyboard cannot play '" + step.key + "' in a macro";
  if (step.action == "press") {
    out.direction = hm::kMacroPress;
  } else if (step.action == "release") {
    out.direction = hm::kMacroRelease;
  } else {
    return "action '" + step.action + "' is neither press nor release";
  }
  // A delay of 25 leaves remainder 5 and is refused, while 0 passes. The range test also makes the
  // later cast to 32 bits lossless.
  if (step.delay < 0 || step.delay > hm::kMacroTypedDelayMax ||
      step.delay % hm::kMacroTypedDelayStep != 0) {
    return "delay " + std::to_string(step.delay) + " is not 0..40000 ms in steps of 10";
  }
  out.key = *key;
  out.delay = static_cast<uint32_t>(step.delay);
  return {};
}

std::string CheckMacro(const ImportedMacro& macro, const KeyNames& names, hm::MacroRecord& out) {
  out.name = keys::FromUtf8(macro.name);
  if (std::string error = CheckName(macro, out.name); !error.empty()) return error;
  // Must come before the narrowing to uint8_t, where 256 would turn into 0.
  if (macro.cycles < 1 || macro.cycles > 255) {
    return "cycles " + std::to_string(macro.cycles) + " is not 1..255";
  }
  out.cycles = static_cast<uint8_t>(macro.cycles);
  if (macro.steps.size() > hm::kMacroMaxSteps) {
    return "it has " + std::to_string(macro.steps.size()) + " steps; at most " +
           std::to_string(hm::kMacroMaxSteps) + " fit";
  }
  out.steps.resize(macro.steps.size());
  for (size_t s = 0; s < macro.steps.size(); ++s) {
    if (std::string error = CheckStep(macro.steps[s], names, out.steps[s]); !error.empty()) {
      return "step " + std::to_string(s + 1) + ": " + error;
    }
  }
  return {};
}

}  // namespace

// When the read fails or the area is empty, parsed keeps its initial true, so result has to be
// looked at first. Ok with no macros and parsed true is what an empty area gives.
KeyboardMacros ReadKeyboardMacros(device::DeviceLink& link, const keys::LanguageTexts& texts) {
  KeyboardMacros read;
  const devicemodel::MacroAreaRead area = devicemodel::ReadMacroImage(link);
  read.result = area.result;
  if (area.result != device::DeviceResult::Ok || area.bytes.empty()) return read;
  devicemodel::MacroImageParse parsed = devicemodel::ParseMacroImage(area.bytes, texts);
  read.parsed = parsed.Ok();
  read.macros = std::move(parsed.macros);
  return read;
}

CheckedMacros CheckImportedMacros(std::span<const ImportedMacro> macros, const KeyNames& names) {
  CheckedMacros checked;
  if (macros.empty()) {
    checked.error = "no macro to import";
    return checked;
  }
  if (macros.size() > hm::kMacroLibraryMax) {
    checked.error = std::to_string(macros.size()) + " macros; a library holds at most " +
                    std::to_string(hm::kMacroLibraryMax);
    return checked;
  }
  checked.macros.resize(macros.size());
  for (size_t i = 0; i < macros.size(); ++i) {
    std::string error = CheckMacro(macros[i], names, checked.macros[i]);
    // Compares with earlier macros only, so if the first and third share a name, the third is the
    // one reported. An error already found skips the search.
    for (size_t j = 0; error.empty() && j < i; ++j) {
      if (checked.macros[j].name == checked.macros[i].name) error = "its name is used twice";
    }
    if (!error.empty()) {
      checked.error = MacroLabel(i, macros[i]) + ": " + error;
      checked.macros.clear();
      return checked;
    }
  }
  return checked;
}

MergedMacros MergeImportedMacros(std::span<const hm::MacroRecord> library,
                                 std::span<const hm::MacroRecord> imported) {
  MergedMacros merged;
  merged.list.assign(library.begin(), library.end());
  for (const hm::MacroRecord& macro : imported) {
    // Searches the growing list, not just the original library, so a name repeated within imported
    // updates the record appended earlier.
    const auto same = std::find_if(merged.list.begin(), merged.list.end(),
                                   [&](const hm::MacroRecord& m) { return m.name == macro.name; });
    if (same != merged.list.end()) {
      same->cycles = macro.cycles;
      same->steps = macro.steps;
      continue;
    }
    // Reached only for new names, so a full library still accepts replacements. With 99 macros and
    // two new ones, the first makes 100 and the second fails the whole merge.
    if (merged.list.size() >= hm::kMacroLibraryMax) {
      merged.error = "the keyboard holds " + std::to_string(library.size()) +
                     " macros; with these the library would exceed " +
                     std::to_string(hm::kMacroLibraryMax);
      merged.list.clear();
      return merged;
    }
    hm::MacroRecord added = macro;
    // The id is chosen against the list with earlier additions in it, so two new macros cannot get
    // the same one.
    added.id = hm::LowestFreeMacroId(merged.list);
    added.newFlag = 0;
    merged.list.push_back(std::move(added));
  }
  return merged;
}

bool CommitMacros(hm::HostModel& model, std::vector<hm::MacroRecord> list,
                  const keys::LanguageTexts& texts, int profile) {
  return hm::CommitMacroList(model, list, nullptr, texts, profile);
}

// A commit that fails also gives -1. Zero means the macro was deleted and no key played it.
int DeleteMacroNamed(hm::HostModel& model, std::string_view name, const keys::LanguageTexts& texts,
                     int profile) {
  const hm::MacroRecord* macro = FindMacroByName(model.macros.Records(), name);
  if (!macro) return -1;
  const uint16_t id = macro->id;
  int users = 0;
  // Counted before the commit, which returns the keys of a removed macro to Default and would
  // leave nothing to count.
  for (int n = 0; n < hm::kAssignmentRecordCount; ++n) {
    const hm::KeyAssignment record = model.table.RecordAt(n);
    if (record.Is(hm::AssignmentKind::Macro) && record.MacroId() == id) ++users;
  }
  std::vector<hm::MacroRecord> list = model.macros.CopyForEditor();
  std::erase_if(list, [&](const hm::MacroRecord& m) { return m.id == id; });
  if (users > 0) model.macroDeletedInUse = true;
  if (!CommitMacros(model, std::move(list), texts, profile)) return -1;
  return users;
}

}  // namespace vardex::session
