// Key map images as a keyboard answers ReadKeyMap: any bytes, any length. Byte 0 picks the model
// and the profile section, the rest is the image; it is parsed against the initial default map
// and against itself, and the parsed table is built back into an image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devicemodel/default_key_map.h"
#include "devicemodel/key_map_image.h"
#include "hostmodel/assignment_table.h"
#include "hostmodel/macro_record.h"

namespace {

using vardex::devicemodel::KeyMapLayout;

std::vector<vardex::hostmodel::MacroRecord> MacrosWithIds1To256() {
  std::vector<vardex::hostmodel::MacroRecord> macros(256);
  for (size_t i = 0; i < macros.size(); ++i) macros[i].id = static_cast<uint16_t>(i + 1);
  return macros;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace dm = vardex::devicemodel;
  if (size == 0) return 0;
  const KeyMapLayout layout = (data[0] & 1) ? dm::kKeyMapLayout128 : dm::kKeyMapLayout126;
  const int profile = (data[0] >> 1) & 3;
  const std::span<const uint8_t> image(data + 1, size - 1);
  static const dm::DefaultKeyMap kDefaults = dm::InitialDefaultKeyMap();
  static const auto kMacros = MacrosWithIds1To256();

  static const auto kDefaultTable = vardex::hostmodel::AssignmentTable::MakeDefault();
  auto table = kDefaultTable;
  if (dm::ParseKeyMapImage(image, kDefaults, layout, profile, table)) {
    const auto built = dm::BuildKeyMapImage(table, kMacros, profile, kDefaults, layout);
    if (built.Bytes().size() != layout.imageLength) __builtin_trap();
  }
  // The image as its own default map: every entry equals its default, nothing changes.
  if (dm::ParseKeyMapImage(image, image, layout, profile, table)) {
    const auto built = dm::BuildKeyMapImage(table, kMacros, profile, image, layout);
    const size_t compared = std::min(image.size(), layout.imageLength);
    for (size_t i = 0; i < compared; ++i) {
      if (built.Bytes()[i] != image[i]) __builtin_trap();
    }
  }
  return 0;
}
