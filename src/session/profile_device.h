// Profile files built from what the keyboard holds (keyboard backups and the profile cache).
#pragma once

#include <filesystem>
#include <optional>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "keys/language_texts.h"
#include "persistence/profile_format.h"

namespace vardex::session {

// Reads the key maps of profiles 0..2 and the macro area and converts them: areas 0..2 from the
// key maps, area 3 zero, the macros parsed from the macro image (none when the area holds no
// image), no texts. nullopt when the keyboard's current profile is unknown (-1) or above 3, or a
// read fails, or the keyboard's macro image does not parse. texts names macros stored without
// their names ("MACRO_NEW_PREFIX" + number).
std::optional<persistence::ParsedProfile> ReadProfileFromDevice(
    device::DeviceLink& link, const device::ActiveProfile& activeProfile,
    const keys::LanguageTexts& texts);

// ReadProfileFromDevice written as a profile file. 1 written, 0 failed (an existing file is then
// unchanged).
int BuildProfileFileFromDevice(device::DeviceLink& link, const device::ActiveProfile& activeProfile,
                               const keys::LanguageTexts& texts, const std::filesystem::path& file);

}  // namespace vardex::session
