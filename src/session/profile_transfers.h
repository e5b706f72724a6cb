// The whole-configuration transfers between the keyboard and profile files that run without the
// main window (vardexctl; the windows run the same steps from their buttons): backup, restore and
// defaults. Each expects a connected keyboard (keyboard_connection.h) and reports which step
// stopped it; the caller words the message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/keyboard_writer.h"
#include "hostmodel/host_model.h"
#include "hostmodel/message_port.h"
#include "session/language_session.h"

namespace vardex::session {

enum class BackupResult {
  Written,
  NoActiveProfile,  // the keyboard does not report its active profile
  Failed,           // its configuration could not be read, or the file could not be written
  NoDefaultKeyMap,  // the keyboard's default key map was not read at this connection: the key
                    // maps cannot be told from it, so nothing was read or written
  Busy,             // another program kept the keyboard; nothing was written
};

// Writes the keyboard's key maps of all three profiles and its macros as a profile file (an
// existing file is left unchanged on failure). The keyboard is held while it is read.
BackupResult BackupKeyboard(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                            const LanguageSession& languages, const std::filesystem::path& file);

// The backup of the windows: the host model, read from the keyboard at connection, saved as a
// profile file. Refused (NoDefaultKeyMap, nothing written) when the link's default key map was
// not read at this connection, since the model's key records were then parsed against the
// wrong image. Written or Failed (the file could not be written) otherwise. The caller holds
// nothing; the model's configLock is taken here.
BackupResult BackupHostModel(const device::DeviceLink& link, hostmodel::HostModel& model,
                             const std::filesystem::path& file);

enum class RestoreResult {
  Restored,
  FileIncomplete,   // the file's macros or texts run past its end
  CacheNotSaved,    // the profile cache could not be written; nothing was sent
  NotTaken,         // the keyboard did not take the configuration
  NoDefaultKeyMap,  // the keyboard's default key map was not read at this connection; nothing
                    // was written (the key maps would disable keys)
  NotClosed,        // everything was written, but the closing EndConfig failed
  Unconfirmed,      // a write got no reply: whether the keyboard took it is unknown
  Busy,             // another program kept the keyboard; nothing was written
};

// The restore of the main window without the window, for a file that passed
// ValidateProfileFile: the file is loaded into a host model, saved as the profile cache shared
// with the tray utility (created when missing) and sent to the keyboard: the macros and the key
// maps of all three profiles. messages shows the writer's messages. Refused before anything is
// written when the link's default key map was not read from this keyboard. The keyboard is held
// from the read of its active profile to the last write.
RestoreResult RestoreProfileFile(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                                 const std::filesystem::path& file,
                                 const LanguageSession& languages,
                                 hostmodel::MessagePort& messages);
// The last step of every restore, for a host model that holds the restored file (the caller holds
// its configLock): the macros and the key maps of all three profiles go to the keyboard through
// writer. Restored, NotTaken, Unconfirmed, Busy or NotClosed.
RestoreResult SendRestoredModel(hostmodel::HostModel& model,
                                devicemodel::DeviceKeyboardWriter& writer);
// The profile cache a restore writes.
std::filesystem::path RestoreCachePath(const LanguageSession& languages);

struct DefaultsResult {
  enum Step {
    Reset,
    NoProfile,        // neither a requested nor an active profile 0..2
    ReadFailed,       // the keyboard's configuration could not be read
    LightingFailed,   // writing the default lighting failed with lightingResult
    NotTaken,         // the keyboard did not take the configuration
    NoDefaultKeyMap,  // the keyboard's default key map was not read at this connection; nothing
                      // was written (the key map would disable keys)
    Unconfirmed,      // a write got no reply: whether the keyboard took it is unknown
    Busy,             // another program kept the keyboard; nothing was written
  } step = Reset;
  int profile = -1;
  device::DeviceResult lightingResult = device::DeviceResult::NoDevice;
};

// The defaults of the main window without its question: the key assignments of profile
// (default: the keyboard's active profile) return to the keys' own functions, the lighting record
// too when withLighting, then Apply (profile cache saved, macros and the profile's key map
// written). The keyboard is held from the first read to the last write.
DefaultsResult RestoreDefaults(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                               std::optional<int> profile, bool withLighting,
                               const LanguageSession& languages, hostmodel::MessagePort& messages);

}  // namespace vardex::session
