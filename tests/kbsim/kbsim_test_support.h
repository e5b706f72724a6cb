// Helpers shared by the simulator tests: a temporary folder and a frame sender.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace vardex::kbsim::test {

// A fresh folder under /tmp, kept short so that socket paths inside it fit a UNIX socket
// address.
class TempDir : public vardex::testing::TempFolder {
 public:
  TempDir() : TempFolder("kbsim", "/tmp") {}
};

}  // namespace vardex::kbsim::test
