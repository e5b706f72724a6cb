#include "persistence/profile_file.h"

#include <new>

#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"

namespace vardex::persistence {
namespace hm = hostmodel;
namespace {

// Block, 100 macros and a string area of at most 4 GiB: nothing larger can be a profile file.
constexpr uint64_t kMaxProfileFileBytes =
    kProfileBlockSize + uint64_t{kProfileMaxMacros} * hm::kMacroRecordSize + 0xFFFFFFFFull;

void InstallParsed(hm::HostModel& model, ParsedProfile parsed) {
  model.strings.clear();
  model.macros.free();
  model.table = std::move(parsed.table);
  model.macros.install(std::move(parsed.macros));
  for (auto& [slot, text] : parsed.texts) model.strings.setText(slot, text);
}

}  // namespace

std::filesystem::path ProfileCachePath(const std::filesystem::path& userDataFolder, int slot) {
  (void)slot;  // every on-board profile slot is shown with the one cache file
  if (userDataFolder.empty()) return {};  // no home: no cache
  return userDataFolder / "$Profile0";
}

int CreateProfileFile(const std::filesystem::path& file) {
  return platform::os::WriteFileAtomically(file, BuildDefaultProfileBytes()) ? 1 : 0;
}

void ResetHostModel(hm::HostModel& model) {
  auto guard = model.locks.lockConfig();
  model.strings.clear();
  model.macros.free();
  model.table = hm::AssignmentTable::makeDefault();
}

std::optional<std::vector<uint8_t>> ReadProfileBytes(const std::filesystem::path& file) {
  return platform::os::ReadFileBounded(file, kMaxProfileFileBytes);
}

int ValidateProfileFile(const std::filesystem::path& file,
                        const ProfileFormatErrorSink& onFormatError) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return kProfileInvalid;
  if (!platform::os::CanOpenForReadWrite(file)) return kProfileCannotOpen;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size < kProfileMinFileSize || size > 0xFFFFFFFFull) return kProfileInvalid;
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadProfileBytes(file);
  } catch (const std::bad_alloc&) {
    return kProfileNoMemory;
  }
  if (!bytes) return kProfileCannotOpen;
  const ProfileCheck check = CheckProfileBytes(*bytes);
  if (check == ProfileCheck::Valid) return kProfileValid;
  if (check != ProfileCheck::TooShort && onFormatError) onFormatError(file);
  return kProfileInvalid;
}

int LoadProfileFile(hm::HostModel& model, const std::filesystem::path& file) {
  std::optional<ParsedProfile> parsed;
  try {
    const auto bytes = ReadProfileBytes(file);
    if (!bytes) return 0;
    parsed = ParseProfileBytes(*bytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!parsed) return 0;
  auto guard = model.locks.lockConfig();
  InstallParsed(model, std::move(*parsed));
  return 1;
}

int SaveProfileFile(hm::HostModel& model, const std::filesystem::path& file, bool takeLock) {
  hm::HostLocks::ConfigGuard guard;
  if (takeLock) guard = model.locks.lockConfig();
  try {
    const std::vector<uint8_t> bytes =
        BuildProfileBytes(model.table, model.macros.records(), model.strings);
    return platform::os::WriteFileAtomically(file, bytes) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;  // the old file stays as it was
  }
}

int SaveProfileCache(hm::HostModel& model, const std::filesystem::path& userDataFolder,
                     bool takeLock) {
  const auto cache = ProfileCachePath(userDataFolder);
  std::error_code error;
  if (!std::filesystem::exists(cache, error)) return 0;
  return SaveProfileFile(model, cache, takeLock);
}

}  // namespace vardex::persistence
