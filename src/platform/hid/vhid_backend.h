// Client of the virtual HID bus: a folder where each HID interface is a pair STEM.desc (identity
// and report descriptor, see vhid_description.h) and STEM.sock (a listening SOCK_SEQPACKET
// socket). Any program may serve devices there; one message is one report.
#pragma once

#include <filesystem>

#include "platform/hid/hid_backend.h"

namespace vardex::platform {

class VhidBackend : public HidBackend {
 public:
  explicit VhidBackend(std::filesystem::path busDir);

  // Every STEM.desc whose STEM.sock exists, one path per top-level collection:
  // "vhid:<dir>/<stem>?vid_320f&pid_5000&mi_01&col02". A broken .desc is left out. A missing
  // bus folder is a bus without devices.
  std::optional<std::vector<std::string>> Enumerate() override;
  // Connects to STEM.sock. Without read and write access: STEM.sock exists and STEM.desc still
  // names the same interface; nothing is connected. Read and write access follow the permission
  // bits of STEM.sock as hidraw follows those of its node (read: r, write: w, of the owner, the
  // group or the others as they apply to this process), for every user including root, so that
  // a keyboard this user may not open can be played on the bus by any user.
  std::unique_ptr<HidChannel> Open(const std::string& path, HidAccess access) override;
  bool IsPresent(const std::string& path) override;
  bool AccessDenied(const std::string& path, HidAccess access) override;
  // The bus folder: interfaces come and go with their STEM.sock and STEM.desc files there. Null
  // while the folder does not exist.
  std::unique_ptr<os::FolderWatch> WatchChanges() override;

 private:
  std::filesystem::path busDir_;
};

}  // namespace vardex::platform
