// Profile file operations on the host model: create, validate, load, save, and the profile cache
// file that mirrors the keyboard.
//
// Every write is atomic (temporary file, fsync, rename): a crash or a full disk leaves the old
// file or the complete new one, never a half-written or empty file in place of a good one.
// Loading parses the whole file before it touches the model, so a refused file leaves the host
// model as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "hostmodel/host_model.h"
#include "persistence/profile_format.h"

namespace vardex::persistence {

// Results of ValidateProfileFile.
inline constexpr int kProfileValid = 1;
inline constexpr int kProfileInvalid = 0;      // invalid or absent
inline constexpr int kProfileCannotOpen = -2;  // cannot be opened for reading and writing
inline constexpr int kProfileNoMemory = -3;    // no memory for its contents

// Shown for a file that fails a format check: the text of "PROFILE_FORMAT_ERROR" formatted with
// the file path, OK button. May be empty.
using ProfileFormatErrorSink = std::function<void(const std::filesystem::path& file)>;

// The profile cache file of the user data folder, "$Profile0"; every slot shares it.
std::filesystem::path ProfileCachePath(const std::filesystem::path& userDataFolder, int slot = 0);

// With a path: writes a default image (32832 bytes) as a new file. 1 written, 0 failed.
int CreateProfileFile(const std::filesystem::path& file);
// Without a path (ResetHostModel): installs the default image as the host model's table, with
// an empty macro library and empty text slots.
void ResetHostModel(hostmodel::HostModel& model);

// 1 valid; 0 absent, shorter than 32832 bytes (no message), or not a regular file, larger than
// 16 MiB or failing a header check (message); -2 the file cannot be opened for reading and
// writing. Reads the 32-byte header and the file's status only, and never blocks on a FIFO or a
// device. (-3 is not returned: the body is never read.)
int ValidateProfileFile(const std::filesystem::path& file,
                        const ProfileFormatErrorSink& onFormatError = {});

// Replaces the table, the macro library and the text slots with the file's contents, under
// 1 loaded; 0 when the file is missing, unreadable or does not fit (the model is then
// unchanged).
int LoadProfileFile(hostmodel::HostModel& model, const std::filesystem::path& file);

// Writes the host model as a profile file (rewriting the table's header and the text offsets in
// place first). 1 written, 0 failed.
int SaveProfileFile(hostmodel::HostModel& model, const std::filesystem::path& file);
// SaveProfileFile to the cache file, only when that file already exists.
int SaveProfileCache(hostmodel::HostModel& model, const std::filesystem::path& userDataFolder);

// The check a file fails, from its header and size alone, for tools; TooShort also for a missing
// or unreadable file.
ProfileCheck CheckProfileFile(const std::filesystem::path& file);

// Reads a whole file, for callers that check and parse it themselves. nullopt when missing,
// unreadable, not a regular file or larger than 16 MiB.
std::optional<std::vector<uint8_t>> ReadProfileBytes(const std::filesystem::path& file);

}  // namespace vardex::persistence
