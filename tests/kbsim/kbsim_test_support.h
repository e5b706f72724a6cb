// Helpers shared by the simulator tests: a temporary folder and a frame sender.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vardex::kbsim::test {

// A fresh folder under /tmp, removed with everything in it when the object goes. Kept short so
// that socket paths inside it fit a UNIX socket address.
class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/kbsimXXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vardex::kbsim::test
