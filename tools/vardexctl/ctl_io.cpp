/*
 * Reads and writes the files a command names, with "-" routed to the standard streams. Input is
 * collected whole in memory under a size limit. Where a path is needed instead, InputPath spools
 * standard input into a temporary folder that its destructor removes. Failures on the input side
 * are returned as text, while the output functions print theirs and return false.
 */
#include "ctl_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/os/atomic_file.h"
#include "platform/os/regular_file.h"

namespace vardex::ctl {
namespace {

namespace fs = std::filesystem;
namespace os = platform::os;

// mkdtemp replaces the six X's inside pattern itself, so the same string is the folder's path
// afterwards. An empty TMPDIR counts as unset; a failure gives an empty path.
fs::path MakePrivateFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vardexctl.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Runs from destructors, so it takes the error_code form, which reports a failed removal without
// throwing. An empty path means that no folder was made.
void RemoveFolder(const fs::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  fs::remove_all(folder, error);
}

}  // namespace

std::string InputName(std::string_view argument) {
  return IsStdStream(argument) ? "standard input" : std::string(argument);
}

std::string OutputName(std::string_view argument) {
  return IsStdStream(argument) ? "standard output" : std::string(argument);
}

InputBytes ReadInput(const std::string& argument, size_t maxBytes) {
  // The shift drops any remainder: 1048576 bytes reads "1024 KiB", and a limit below 1024 would
  // read "0 KiB".
  const std::string limit = std::to_string(maxBytes >> 10) + " KiB";
  if (IsStdStream(argument)) {
    auto bytes = os::ReadToEnd(STDIN_FILENO, maxBytes);
    if (!bytes) return {std::nullopt, "standard input: cannot be read, or more than " + limit};
    return {std::move(bytes), {}};
  }
  const os::RegularFile opened = os::OpenRegularFile(argument);
  if (!opened.Valid()) {
    const bool notRegular = opened.error == os::RegularFileError::NotRegular;
    return {std::nullopt,
            argument + (notRegular ? ": not a regular file"
                                   : ": cannot be opened: " + std::string(std::strerror(errno)))};
  }
  // Refuses by the size found at opening, before anything is read. The read below is bounded
  // again, as the file may grow in between.
  if (opened.size > maxBytes) return {std::nullopt, argument + ": larger than " + limit};
  auto bytes = os::ReadToEnd(opened.fd.Get(), maxBytes);
  if (!bytes) return {std::nullopt, argument + ": cannot be read"};
  return {std::move(bytes), {}};
}

// Either path_ or error_ ends up set. Failures return normally rather than throw, so the
// destructor still runs and removes a folder already made.
InputPath::InputPath(const std::string& argument, size_t maxBytes) {
  if (!IsStdStream(argument)) {
    path_ = argument;
    return;
  }
  InputBytes input = ReadInput(argument, maxBytes);
  if (!input.bytes) {
    error_ = input.error;
    return;
  }
  folder_ = MakePrivateFolder();
  if (folder_.empty() || !os::WriteFileAtomically(folder_ / "stdin", *input.bytes)) {
    error_ = "standard input: cannot be kept in a temporary file";
    return;
  }
  path_ = folder_ / "stdin";
}

InputPath::~InputPath() { RemoveFolder(folder_); }

PrivateFolder::PrivateFolder() : folder_(MakePrivateFolder()) {}
PrivateFolder::~PrivateFolder() { RemoveFolder(folder_); }

bool WriteOutput(const std::string& argument, std::string_view bytes) {
  if (IsStdStream(argument)) {
    // fwrite may only fill stdio's buffer; the flush brings out errors such as a full disk while
    // they can still be reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      std::fprintf(stderr, "vardexctl: standard output: cannot be written\n");
      return false;
    }
    return true;
  }
  if (!os::WriteFileAtomically(argument, bytes)) {
    std::fprintf(stderr, "vardexctl: %s: cannot be written: %s\n", argument.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

bool CopyToStdout(const fs::path& path) {
  const os::RegularFile opened = os::OpenRegularFile(path);
  // The file's size at opening serves as the limit of the read.
  const auto bytes = opened.Valid() ? os::ReadToEnd(opened.fd.Get(), opened.size) : std::nullopt;
  if (!bytes) {
    std::fprintf(stderr, "vardexctl: %s: cannot be read back\n", path.c_str());
    return false;
  }
  return WriteOutput("-",
                     std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace vardex::ctl
