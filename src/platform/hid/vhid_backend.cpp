/*
 * Lists and opens HID interfaces that other programs serve through socket files in a folder.
 * Enumerate turns usable descriptions into path strings; Open, AccessDenied and IsPresent split
 * such a string back into its stem and look at the files afresh, so nothing found by one call is
 * remembered for the next. Open prepares the channel from the description, checks the socket's
 * permission bits, opens the lock file and connects last. The VhidChannel it returns then sends
 * each report as one message.
 */
#include "platform/hid/vhid_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/hid/fd_channel.h"
#include "platform/hid/hid_path.h"
#include "platform/hid/vhid_description.h"
#include "platform/os/log.h"
#include "platform/os/poll_wait.h"

namespace vardex::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScheme = "vhid";
constexpr int kConnectTimeoutMs = 1000;

// Uses stat, so a symbolic link to a socket counts as one; any failure, such as a missing file,
// reads as false.
bool IsSocketFile(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Appends instead of replacing an extension, so a stem with a dot survives: "a.b" gives
// "a.b.sock", where replace_extension would give "a.sock".
fs::path WithSuffix(const std::string& stem, const char* suffix) { return stem + suffix; }

bool InGroup(gid_t group) {
  // The effective group is tested by itself because getgroups need not include it.
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // The list can change after the sizing call. If it grew, getgroups fails and the answer is
  // false; if it shrank, only the first got entries are searched.
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The permission bits of the socket file as they apply to this process (no exception for root).
bool ModeAllows(const fs::path& socketPath, HidAccess access) {
  struct stat st {};
  if (::stat(socketPath.c_str(), &st) != 0) return false;
  // The first class that matches decides alone, so an owner without the read bit is refused even
  // when others have it. With mode 0640, the owner gets 6 (read and write), a group member 0640 >>
  // 3 & 7 = 4 (read only) and anyone else 0.
  const int shift = st.st_uid == ::geteuid() ? 6 : InGroup(st.st_gid) ? 3 : 0;
  const auto bits = static_cast<unsigned>(st.st_mode >> shift) & 7u;
  return (!access.read || (bits & 4u) != 0) && (!access.write || (bits & 2u) != 0);
}

// Messages out are output reports as hidraw would take them: report id first only when the
// descriptor numbers its reports. A seqpacket send does not block for long, but the time-out
// still holds when the device stops reading.
class VhidChannel final : public FdHidChannel {
 public:
  explicit VhidChannel(ChannelSetup setup) : FdHidChannel(std::move(setup)) {}

 protected:
  HidTransferResult TransportWrite(std::span<const uint8_t> report,
                                   const os::Deadline& deadline) override {
    // Byte 0 of report is the id, so report must not be empty. Without numbered reports the bytes
    // 00 11 22 go out as 11 22.
    const std::span<const uint8_t> message = Numbered() ? report : report.subspan(1);
    if (message.empty()) return {};  // an empty message would read as a hang-up
    for (;;) {
      const ssize_t n = ::send(Fd(), message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      // A seqpacket message is sent whole or not at all, so there is no remainder to send. The
      // full report size is returned, counting an id byte that was left out.
      if (n >= 0) return {true, report.size()};
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        if (IsRemovalError(errno)) MarkRemoved();
        return {};
      }
      // Reached only when the socket is full: the send is tried before the deadline is looked at,
      // and Ready leads back to another send.
      switch (os::WaitForFd(Fd(), POLLOUT, CancelFd(), deadline)) {
        case os::WaitResult::Ready: continue;
        case os::WaitResult::HungUp: MarkRemoved(); return {};
        default: return {};
      }
    }
  }
};

os::UniqueFd ConnectSeqpacket(const fs::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = socketPath.native();
  // The path must fit with its terminating zero, which the memcpy below copies too; a longer one
  // is refused rather than cut to another name.
  if (text.size() >= sizeof address.sun_path) return {};
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  os::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return {};
  // A device whose backlog is full makes connect() wait; bound that wait.
  const timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {};
  }
  // Non-blocking mode is set only after connect(), since a non-blocking connect() to a full
  // backlog fails at once instead of waiting for the time limit.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK) != 0) return {};
  return fd;
}

}  // namespace

VhidBackend::VhidBackend(fs::path busDir) : busDir_(std::move(busDir)) {}

std::optional<std::vector<std::string>> VhidBackend::Enumerate() {
  std::error_code ec;
  std::vector<fs::path> stems;
  fs::directory_iterator it(busDir_, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return std::vector<std::string>{};
    return std::nullopt;
  }
  // A failed increment also ends the loop, so ec is checked again afterwards: a partly read folder
  // gives nullopt, not a short list.
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    if (file.extension() != ".desc") continue;
    fs::path stem = file;
    stem.replace_extension();
    if (IsSocketFile(WithSuffix(stem.string(), ".sock"))) stems.push_back(stem);
  }
  if (ec) return std::nullopt;
  // Directory order is unspecified; sorting keeps the result stable between calls.
  std::sort(stems.begin(), stems.end());

  std::vector<std::string> paths;
  for (const fs::path& stem : stems) {
    const auto description = ReadVhidDescription(WithSuffix(stem.string(), ".desc"));
    if (!description) continue;
    const auto parsed = hid::ParseReportDescriptor(description->descriptor);
    if (!parsed.descriptor) continue;
    const size_t count = parsed.descriptor->collections.size();
    for (size_t c = 1; c <= count; ++c) {
      // Collections are numbered from 1, but a lone one gets 0: two collections give 1 and 2. A
      // descriptor without collections adds no path.
      const int col = count > 1 ? static_cast<int>(c) : 0;
      paths.push_back(ComposeBackendPath(
          kScheme, stem.string(),
          FormatIdentity(description->attributes.vendorId, description->attributes.productId,
                         description->interfaceNumber, col)));
    }
  }
  return paths;
}

std::unique_ptr<HidChannel> VhidBackend::Open(const std::string& path, HidAccess access) {
  const auto parts = SplitBackendPath(path, kScheme);
  if (!parts) return nullptr;
  auto description = ReadVhidDescription(WithSuffix(parts->node, ".desc"));
  if (!description) return nullptr;
  auto setup =
      PrepareChannel(parts->identity, description->attributes, description->interfaceNumber,
                     std::move(description->descriptor), access);
  if (!setup) return nullptr;
  const fs::path socketPath = WithSuffix(parts->node, ".sock");
  // A channel without access gets no socket connection and no lock file, and the permission bits
  // are not consulted.
  if (!access.read && !access.write) {
    if (!IsSocketFile(socketPath)) return nullptr;
    return std::make_unique<VhidChannel>(std::move(*setup));
  }
  if (!ModeAllows(socketPath, access)) {
    os::Log(os::LogArea::Device, os::LogLevel::Info,
            os::DescribeErrno(socketPath.native(), "cannot open", EACCES));
    // Set after the logging, which could change errno, so that the caller sees EACCES.
    errno = EACCES;
    return nullptr;
  }
  // Every program that talks to this interface locks its description file around an exchange.
  // Open for writing (nothing is written) where allowed, so that the lock's turnstile works.
  const fs::path descPath = WithSuffix(parts->node, ".desc");
  // Opened before connecting, so a description file that cannot be opened fails the call without
  // the device seeing a connection. A user without write permission falls back to read-only below.
  setup->exchangeLockFd.Reset(::open(descPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!setup->exchangeLockFd.Valid()) {
    setup->exchangeLockFd.Reset(
        ::open(descPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  }
  if (!setup->exchangeLockFd.Valid()) return nullptr;
  setup->fd = ConnectSeqpacket(socketPath);
  if (!setup->fd.Valid()) {
    os::Log(os::LogArea::Device, os::LogLevel::Info,
            os::DescribeErrno(socketPath.native(), "cannot connect", errno));
    return nullptr;
  }
  return std::make_unique<VhidChannel>(std::move(*setup));
}

bool VhidBackend::AccessDenied(const std::string& path, HidAccess access) {
  const auto parts = SplitBackendPath(path, kScheme);
  // A request for neither read nor write is never denied, matching Open, which skips the mode
  // check for it.
  if (!parts || (!access.read && !access.write)) return false;
  const fs::path socketPath = WithSuffix(parts->node, ".sock");
  return IsSocketFile(socketPath) && !ModeAllows(socketPath, access);
}

// The device is present while its socket file exists; nothing is read or parsed.
bool VhidBackend::IsPresent(const std::string& path) {
  const auto parts = SplitBackendPath(path, kScheme);
  return parts && IsSocketFile(WithSuffix(parts->node, ".sock"));
}

}  // namespace vardex::platform
