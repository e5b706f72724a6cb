#include "persistence/profile_file.h"

#include <algorithm>
#include <new>

#include "hostmodel/table_header.h"
#include "platform/os/atomic_file.h"
#include "platform/os/file_read.h"
#include "platform/os/regular_file.h"

namespace vardex::persistence {
namespace hm = hostmodel;
namespace {

namespace os = platform::os;

// The first 32 bytes of an open profile file (fewer when it is shorter). nullopt on a read error.
std::optional<std::vector<uint8_t>> ReadHeader(const os::RegularFile& file) {
  std::vector<uint8_t> header(std::min<uint64_t>(file.size, hm::kFileHeaderSize));
  if (!os::ReadExactlyAt(file.fd.Get(), 0, header)) return std::nullopt;
  return header;
}

void InstallParsed(hm::HostModel& model, ParsedProfile parsed) {
  model.strings.Clear();
  model.macros.Free();
  model.table = std::move(parsed.table);
  model.macros.Install(std::move(parsed.macros));
  for (auto& [slot, text] : parsed.texts) model.strings.SetText(slot, text);
}

}  // namespace

std::filesystem::path ProfileCachePath(const std::filesystem::path& userDataFolder, int slot) {
  (void)slot;  // every on-board profile slot is shown with the one cache file
  if (userDataFolder.empty()) return {};  // no home: no cache
  return userDataFolder / "$Profile0";
}

int CreateProfileFile(const std::filesystem::path& file) {
  return os::WriteFileAtomically(file, BuildDefaultProfileBytes()) ? 1 : 0;
}

void ResetHostModel(hm::HostModel& model) {
  model.strings.Clear();
  model.macros.Free();
  model.table = hm::AssignmentTable::MakeDefault();
}

std::optional<std::vector<uint8_t>> ReadProfileBytes(const std::filesystem::path& file) {
  const os::RegularFile opened = os::OpenRegularFile(file);
  if (!opened.Valid() || opened.size > kProfileMaxFileSize) return std::nullopt;
  return os::ReadToEnd(opened.fd.Get(), kProfileMaxFileSize);
}

ProfileCheck CheckProfileFile(const std::filesystem::path& file) {
  const os::RegularFile opened = os::OpenRegularFile(file);
  if (!opened.Valid()) return ProfileCheck::TooShort;
  const auto header = ReadHeader(opened);
  return header ? CheckProfileHeader(*header, opened.size) : ProfileCheck::TooShort;
}

// Checks the header and the size only: the body of a file is never read here, so a huge or
// sparse file costs no more than a small one.
int ValidateProfileFile(const std::filesystem::path& file,
                        const ProfileFormatErrorSink& onFormatError) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return kProfileInvalid;
  const os::RegularFile opened = os::OpenRegularFile(file);
  if (opened.error == os::RegularFileError::NotRegular) {
    // A FIFO, a device or a folder is refused at once, never opened for a blocking read.
    if (onFormatError) onFormatError(file);
    return kProfileInvalid;
  }
  if (!opened.Valid() || !os::CanOpenForReadWrite(file)) return kProfileCannotOpen;
  const auto header = ReadHeader(opened);
  if (!header) return kProfileCannotOpen;
  const ProfileCheck check = CheckProfileHeader(*header, opened.size);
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
  InstallParsed(model, std::move(*parsed));
  return 1;
}

int SaveProfileFile(hm::HostModel& model, const std::filesystem::path& file) {
  try {
    const std::vector<uint8_t> bytes =
        BuildProfileBytes(model.table, model.macros.Records(), model.strings);
    return os::WriteFileAtomically(file, bytes) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;  // the old file stays as it was
  }
}

int SaveProfileCache(hm::HostModel& model, const std::filesystem::path& userDataFolder) {
  const auto cache = ProfileCachePath(userDataFolder);
  std::error_code error;
  if (!std::filesystem::exists(cache, error)) return 0;
  return SaveProfileFile(model, cache);
}

}  // namespace vardex::persistence
