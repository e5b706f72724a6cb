// Linux hidraw: interfaces listed from sysfs, channels on the /dev/hidrawN nodes.
#pragma once

#include <sys/stat.h>
#include <filesystem>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/hid/hid_backend.h"

namespace vardex::platform {

class HidrawBackend : public HidBackend {
 public:
  // Opens a device node with open(2) flags; returns the descriptor or -1 with errno set.
  using NodeOpener = std::function<int(const std::string& node, int flags)>;

  // The roots and the opener are there for tests (a fake sysfs tree, sockets as nodes);
  // an empty opener is open(2).
  explicit HidrawBackend(std::filesystem::path sysfsRoot = "/sys",
                         std::filesystem::path devRoot = "/dev", NodeOpener opener = {});

  // Paths look like "hidraw:/dev/hidraw3?vid_0c45&pid_5004&mi_01&col02". Nodes whose sysfs
  // entry or descriptor cannot be read or parsed are left out.
  std::optional<std::vector<std::string>> Enumerate() override;
  // Re-reads sysfs, so that a node number taken over by another device is refused. Without
  // read and write access: the node exists and sysfs still shows the same identity.
  // The exclusive flag has no hidraw counterpart and is ignored.
  std::unique_ptr<HidChannel> Open(const std::string& path, HidAccess access) override;
  // The full check of Open without access, done again only when the node itself changed
  // (another inode, device number or change time: udev made it anew); otherwise one stat.
  bool IsPresent(const std::string& path) override;
  // The device folder: hidraw nodes come and go there, and udev's permission grants change them.
  std::unique_ptr<os::FolderWatch> WatchChanges() override;
  // Tries to open the node (and closes it at once): EACCES or EPERM.
  bool AccessDenied(const std::string& path, HidAccess access) override;

 private:
  std::filesystem::path sysfsRoot_;
  std::filesystem::path devRoot_;
  NodeOpener opener_;
  // The node as the last full presence check found it, per path.
  struct NodeStamp {
    dev_t device = 0;
    ino_t inode = 0;
    dev_t rdev = 0;
    timespec changed{};
  };
  struct NodeStamps {
    std::mutex mutex;
    std::map<std::string, NodeStamp> byPath;
  };
  std::unique_ptr<NodeStamps> stamps_ = std::make_unique<NodeStamps>();
};

}  // namespace vardex::platform
