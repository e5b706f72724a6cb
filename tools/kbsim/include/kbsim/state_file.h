// Keeps the keyboard's memory in a file across runs. Writes are atomic: a temporary file in the
// same folder, flushed and synced, then renamed over the old one, so a crash leaves the old state
// or the new one. A damaged file is never overwritten: the first save moves it aside to
// "<file>.damaged" and then writes the new state.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kbsim/sim_model.h"
#include "kbsim/sim_storage.h"

namespace vardex::kbsim {

class StateFile {
 public:
  explicit StateFile(std::filesystem::path path);

  enum class LoadStatus { Loaded, Missing, Damaged };
  struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::optional<SimStorage> storage;  // set when Loaded
    std::string message;                // for Damaged (and read errors): what is wrong
  };
  LoadResult Load(const SimModel& model);

  // Empty on success, else a description of the failure (the old file is then untouched).
  std::string Save(const SimStorage& storage);

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path DamagedCopyPath() const;

 private:
  std::filesystem::path path_;
  bool setAsideBeforeSave_ = false;
};

// Writes bytes to path atomically (temporary file, fsync, rename, fsync of the folder).
// Empty on success, else the failure.
std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                  std::string* error);

}  // namespace vardex::kbsim
