/*
 * Turns the keyboard's key maps and macro area into a parsed profile, and that into the bytes of a
 * profile file. The read is all or nothing: the key maps go one after another into a single table,
 * the macros follow, and the table header comes last because it carries the macro count. The first
 * failing step ends the read without a result, so a file is written only from a full read.
 */
#include "session/profile_device.h"

#include <vector>

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/key_map_image.h"
#include "devicemodel/macro_image.h"
#include "hostmodel/table_header.h"
#include "platform/os/atomic_file.h"

namespace vardex::session {
namespace hm = hostmodel;

std::optional<persistence::ParsedProfile> ReadProfileFromDevice(
    device::DeviceLink& link, const device::ActiveProfile& activeProfile,
    const keys::LanguageTexts& texts) {
  const int current = activeProfile.Get();
  // The current profile only gates the read: the loop below reads every profile, whichever one is
  // active.
  if (current < 0 || current > 3) return std::nullopt;
  const devicemodel::KeyMapLayout layout = devicemodel::LayoutOf(link);
  hm::AssignmentTable table;
  for (int profile = 0; profile < device::kMaxProfiles; ++profile) {
    std::vector<uint8_t> image(layout.imageLength);
    if (device::ReadKeyMap(link, image, static_cast<uint32_t>(profile)) !=
        device::DeviceResult::Ok) {
      return std::nullopt;
    }
    if (!devicemodel::ParseKeyMapImage(image, link.DefaultKeyMap(), layout, profile, table)) {
      return std::nullopt;
    }
  }
  const devicemodel::MacroAreaRead area = devicemodel::ReadMacroImage(link);
  if (area.result != device::DeviceResult::Ok) return std::nullopt;
  std::vector<hm::MacroRecord> macros;
  // An empty area with an Ok result is no failure: macros stays empty and the header gets the
  // count 0.
  if (!area.bytes.empty()) {
    devicemodel::MacroImageParse parsed = devicemodel::ParseMacroImage(area.bytes, texts);
    if (!parsed.Ok()) return std::nullopt;
    macros = std::move(parsed.macros);
  }
  // The count has to be taken before the return statement moves macros away.
  hm::WriteTableHeader(table.HeaderArea(), static_cast<uint16_t>(macros.size()), 0, 0);
  return persistence::ParsedProfile{std::move(table), std::move(macros), {}};
}

int BuildProfileFileFromDevice(device::DeviceLink& link, const device::ActiveProfile& activeProfile,
                               const keys::LanguageTexts& texts,
                               const std::filesystem::path& file) {
  auto parsed = ReadProfileFromDevice(link, activeProfile, texts);
  if (!parsed) return 0;
  const hm::AssignmentStrings noTexts;
  const std::vector<uint8_t> bytes =
      persistence::BuildProfileBytes(parsed->table, parsed->macros, noTexts);
  return platform::os::WriteFileAtomically(file, bytes) ? 1 : 0;
}

}  // namespace vardex::session
