// Files named on vardexctl's command line, where "-" stands for standard input or output (a file
// named "-" is written "./-"). Input is read bounded, and only from regular files or a pipe: a
// FIFO, a device or a folder given as FILE is refused at once instead of being waited on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardex::ctl {

inline bool IsStdStream(std::string_view argument) { return argument == "-"; }

// How a file argument is named in messages: the path, or "standard input"/"standard output".
std::string InputName(std::string_view argument);
std::string OutputName(std::string_view argument);

struct InputBytes {
  std::optional<std::vector<uint8_t>> bytes;  // nullopt on failure
  std::string error;                          // "NAME: why", when bytes is nullopt
};
// The whole of FILE or standard input, refusing more than maxBytes.
InputBytes ReadInput(const std::string& argument, size_t maxBytes);

// For the interfaces that take a path: "-" is copied from standard input (at most maxBytes) to a
// file in a private folder (mode 0700) that is removed with this object; any other argument is
// used as it is.
class InputPath {
 public:
  InputPath(const std::string& argument, size_t maxBytes);
  InputPath(const InputPath&) = delete;
  InputPath& operator=(const InputPath&) = delete;
  ~InputPath();

  // Empty when standard input could not be read (error says why).
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::string error_;
};

// A private folder (mode 0700) removed with this object, for output that goes to standard output
// but is produced as a file.
class PrivateFolder {
 public:
  PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();
  // Empty when the folder could not be made.
  const std::filesystem::path& Path() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Writes bytes to standard output ("-") or to FILE whole or not at all (a temporary file renamed
// over it). false on failure, with a message printed.
bool WriteOutput(const std::string& argument, std::string_view bytes);
// Copies the file at path to standard output; false on failure, with a message printed.
bool CopyToStdout(const std::filesystem::path& path);

}  // namespace vardex::ctl
