/*
 * Serves HID interfaces from hidraw nodes, with facts read from sysfs and transfers done on the
 * device node. Enumerate turns each readable node into one path per top-level collection; Open
 * splits such a path, reads sysfs again and lets PrepareChannel confirm that the node still
 * carries the same device. IsPresent remembers the node's stat data after a successful check, so
 * repeated questions about an unchanged node cost one stat.
 */
#include "platform/hid/hidraw_backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <mutex>

#include "platform/hid/fd_channel.h"
#include "platform/hid/hid_path.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/hid/report_writer.h"
#include "platform/os/log.h"

namespace vardex::platform {
namespace {

constexpr std::string_view kScheme = "hidraw";

// Reads and cancel come from FdHidChannel; writes go through a writer thread because a hidraw
// write() blocks until the device took the report. Reports go out exactly as given: for an
// unnumbered interface hidraw takes the leading 0 as the report number and strips it. The
// exchange lock is an flock on the node's open descriptor.
class HidrawChannel final : public FdHidChannel {
 public:
  explicit HidrawChannel(ChannelSetup setup) : FdHidChannel(std::move(setup)) {}
  // Cancelling has to happen here: in the base destructor the virtual OnCancel would no longer
  // reach this class, and the writer would not be stopped.
  ~HidrawChannel() override {
    Cancel();  // wakes the writer; its destructor then joins
  }

 protected:
  HidTransferResult TransportWrite(std::span<const uint8_t> report,
                                   const os::Deadline& deadline) override {
    ReportWriter& w = Writer();
    const HidTransferResult result = w.Write(report, deadline);
    // The writer notices a vanished device on its own, so its finding is carried over to the
    // channel for Removed() to report.
    if (w.Removed()) MarkRemoved();
    return result;
  }
  void OnCancel() override {
    // The mutex guards the pointer against a first write creating the writer at the same moment.
    // TransportWrite does not hold it during the write itself, so a cancel need not wait for a
    // slow device.
    std::lock_guard lock(writerMutex_);
    if (writer_) writer_->Stop();
  }

 private:
  ReportWriter& Writer() {
    std::lock_guard lock(writerMutex_);
    if (!writer_) writer_ = std::make_unique<ReportWriter>(Fd(), CancelFd());
    return *writer_;
  }

  std::mutex writerMutex_;
  std::unique_ptr<ReportWriter> writer_;  // made at the first write; destroyed before the fd
};

// Non-blocking mode makes a read without data return EAGAIN, which the channel's read loop takes
// as a reason to wait again.
int OpenFlags(HidAccess access) {
  const int mode = access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
  return mode | O_CLOEXEC | O_NONBLOCK;
}

}  // namespace

HidrawBackend::HidrawBackend(std::filesystem::path sysfsRoot, std::filesystem::path devRoot,
                             NodeOpener opener)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)), opener_(std::move(opener)) {
  // An empty opener means plain open(). A supplied one must keep the same contract, a negative
  // result with errno set, because the callers read errno.
  if (!opener_) {
    opener_ = [](const std::string& node, int flags) { return ::open(node.c_str(), flags); };
  }
}

std::optional<std::vector<std::string>> HidrawBackend::Enumerate() {
  const auto names = ListHidrawNodes(sysfsRoot_);
  if (!names) return std::nullopt;
  std::vector<std::string> paths;
  for (const std::string& name : *names) {
    const auto info = ReadHidrawNode(sysfsRoot_, name);
    // A node that cannot be read or parsed is left out and the rest are still listed; only an
    // unreadable node list fails the whole call.
    if (!info) continue;
    const auto parsed = hid::ParseReportDescriptor(info->descriptor);
    if (!parsed.descriptor) continue;
    const size_t count = parsed.descriptor->collections.size();
    const std::string node = (devRoot_ / name).string();
    for (size_t c = 1; c <= count; ++c) {
      // Two collections give "&col01" and "&col02"; a single one gets 0, which leaves the suffix
      // out, and PrepareChannel then falls back to collection 1.
      const int col = count > 1 ? static_cast<int>(c) : 0;
      paths.push_back(
          ComposeBackendPath(kScheme, node,
                             FormatIdentity(info->attributes.vendorId, info->attributes.productId,
                                            info->interfaceNumber, col)));
    }
  }
  return paths;
}

std::unique_ptr<HidChannel> HidrawBackend::Open(const std::string& path, HidAccess access) {
  const auto parts = SplitBackendPath(path, kScheme);
  if (!parts) return nullptr;
  // The node's file name is also its name in sysfs, so the attributes are looked up by it and not
  // by the full path.
  const std::string name = std::filesystem::path(parts->node).filename().string();
  if (name.rfind("hidraw", 0) != 0) return nullptr;
  auto info = ReadHidrawNode(sysfsRoot_, name);
  if (!info) return nullptr;
  auto setup = PrepareChannel(parts->identity, info->attributes, info->interfaceNumber,
                              std::move(info->descriptor), access);
  if (!setup) return nullptr;
  // A probe never opens the node, so it works without permission on it. The returned channel holds
  // no descriptor and refuses transfers.
  if (!access.read && !access.write) {
    struct stat st {};
    if (::stat(parts->node.c_str(), &st) != 0) return nullptr;
    return std::make_unique<HidrawChannel>(std::move(*setup));
  }
  const int fd = opener_(parts->node, OpenFlags(access));
  if (fd < 0) {
    // Logging may change errno, so the value is saved and put back for the caller.
    const int error = errno;
    os::Log(os::LogArea::Device, os::LogLevel::Info,
            os::DescribeErrno(parts->node, "cannot open", error));
    errno = error;
    return nullptr;
  }
  // From here the setup owns the descriptor, and the channel closes it when it is destroyed.
  setup->fd.Reset(fd);
  return std::make_unique<HidrawChannel>(std::move(*setup));
}

bool HidrawBackend::IsPresent(const std::string& path) {
  const auto parts = SplitBackendPath(path, kScheme);
  if (!parts) return false;
  struct stat st {};
  if (::stat(parts->node.c_str(), &st) != 0) return false;
  // A node number can be reused by another device, so the name alone proves nothing. A recreated
  // node shows up as a difference in these fields, the change time included, and is then checked
  // in full.
  const NodeStamp now{st.st_dev, st.st_ino, st.st_rdev, st.st_ctim};
  const auto same = [&now](const NodeStamp& then) {
    return then.device == now.device && then.inode == now.inode && then.rdev == now.rdev &&
           then.changed.tv_sec == now.changed.tv_sec && then.changed.tv_nsec == now.changed.tv_nsec;
  };
  {
    // The lock covers only the lookup and is released before Open, so reading sysfs does not hold
    // up other threads.
    const std::lock_guard<std::mutex> lock(stamps_->mutex);
    const auto known = stamps_->byPath.find(path);
    if (known != stamps_->byPath.end() && same(known->second)) return true;
  }
  if (!Open(path, HidAccess{})) return false;
  const std::lock_guard<std::mutex> lock(stamps_->mutex);
  // The stamp was taken before Open checked the identity. If the node is replaced in between, the
  // stored stamp is the old one, and the next call sees a difference and checks again.
  stamps_->byPath[path] = now;
  return true;
}

bool HidrawBackend::AccessDenied(const std::string& path, HidAccess access) {
  const auto parts = SplitBackendPath(path, kScheme);
  if (!parts || (!access.read && !access.write)) return false;
  // Permission is found out by really opening the node with the wanted flags; a success is closed
  // at once.
  const int fd = opener_(parts->node, OpenFlags(access));
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  // Other failures, such as ENOENT for a node that has gone, do not count as denied.
  return errno == EACCES || errno == EPERM;
}

}  // namespace vardex::platform
