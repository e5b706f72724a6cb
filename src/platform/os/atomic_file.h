// Crash-safe whole-file writes (whole-file reads: file_read.h). A write goes to a temporary file in
// the same folder, is flushed to the disk (fsync), and is then renamed over the target, so at every
// moment the target holds either its old contents or the complete new ones. A failed write
// (full disk, no permission) removes the temporary file and leaves the target untouched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace vardex::platform::os {

// The pieces are written one after the other. An existing target keeps its permission bits;
// a new one gets 0666 less the umask. A path that is a symbolic link (or a chain of them) is
// saved through it: the file it finally names is replaced, in that file's folder, and the link
// stays. A link loop fails.
bool WriteFileAtomically(const std::filesystem::path& path,
                         std::span<const std::span<const uint8_t>> pieces);
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that savers killed between creating them and the rename left in
// folder; those a running saver holds stay. Every save sweeps its own folder afterwards; a
// program calls this at its start for the folders it saves to.
void RemoveAbandonedSaves(const std::filesystem::path& folder);

}  // namespace vardex::platform::os
