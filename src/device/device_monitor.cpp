#include "device/device_monitor.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "device/supported_devices.h"
#include "platform/os/deadline.h"
#include "platform/os/poll_wait.h"

#include <array>

namespace vardex::device {

DeviceMonitor::DeviceMonitor(DeviceLink& link, KeyboardEvents& events, MonitorTiming timing)
    : link_(link), events_(events), timing_(timing) {}

DeviceMonitor::~DeviceMonitor() { Stop(); }

void DeviceMonitor::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void DeviceMonitor::Stop() {
  stop_.Request();
  if (thread_.joinable()) thread_.join();
}

bool DeviceMonitor::OpenCommandChannel(const std::string& path) {
  const auto accepted = AcceptedPath(path);
  if (!accepted) return false;
  HidDevice& channel = link_.CommandChannel();
  if (!channel.Open(path, true, true)) return false;
  if (OpenedInterfaceMatches(channel, *accepted, kCommandChannelUsage)) return true;
  channel.Close();
  return false;
}

bool DeviceMonitor::FirstContact() {
  HidDevice& channel = link_.CommandChannel();
  if (!channel.Enumerate()) return false;
  while (const std::string* path = channel.NextPath()) {
    if (!OpenCommandChannel(*path)) continue;
    link_.present = true;
    std::array<uint8_t, kDeviceBlockSize> block{};
    ReadDeviceBlock(link_, block);  // wakes the keyboard; the reply is not needed
    channel.Close();
    break;
  }
  channel.FreePaths();
  link_.present = false;
  return true;
}

bool DeviceMonitor::Scan() {
  HidDevice& channel = link_.CommandChannel();
  if (!channel.Enumerate()) return false;
  while (const std::string* path = channel.NextPath()) {
    if (!OpenCommandChannel(*path)) continue;
    const auto& attributes = channel.Attributes();
    link_.present = true;
    link_.SetModel(attributes.vendorId, attributes.productId);
    Report(true);
    break;
  }
  if (!firstScanDone_) {
    firstScanDone_ = true;
    if (!link_.present) events_.NoKeyboardAtStart();
  }
  channel.FreePaths();
  return true;
}

void DeviceMonitor::Probe() {
  // The command channel's own handle stays open; the probe only tests that the interface still
  // exists.
  if (link_.Backend().IsPresent(link_.CommandChannel().DevicePath())) return;
  link_.present = false;
  Report(false);
}

void DeviceMonitor::Report(bool connected) {
  if (connected == connected_) return;
  connected_ = connected;
  link_.ForgetDefaultKeyMapRead();
  if (connected) {
    events_.KeyboardArrived(
        KeyboardArrival{link_.vendorId, link_.productId, link_.CommandChannel().DevicePath()});
  } else {
    events_.KeyboardLeft();
  }
}

void DeviceMonitor::Run() {
  // Watching starts before the first look, so nothing that happens after it goes unseen.
  changes_ = link_.Backend().WatchChanges();
  if (!FirstContact()) return;
  while (!stop_.Requested()) {
    // A watch whose folder went is opened again before the look (the bus folder made anew), and
    // one that could not be opened is tried again at each step.
    if (!changes_) changes_ = link_.Backend().WatchChanges();
    if (link_.present) {
      Probe();
    } else if (!Scan()) {
      return;  // the system's interface list cannot be read: this thread ends
    }
    if (!WaitForNextStep()) return;
  }
}

bool DeviceMonitor::WaitForNextStep() {
  if (!link_.present) {
    if (changes_) return WaitForChange(-1);
    return stop_.SleepFor(timing_.scanInterval);
  }
  const HidDevice& channel = link_.CommandChannel();
  const uint64_t generation = channel.OpenGeneration();
  const int changeFd = changes_ ? changes_->Fd() : -1;
  if (generation != hungUpGeneration_ && stop_.WakeFd() >= 0) {
    // With change events the removal is told twice (hang-up, the interface's entry going); a
    // timed look is only a safety net where the folder cannot be watched.
    const int limit = changes_ ? -1 : static_cast<int>(timing_.hangupProbeInterval.count());
    for (;;) {
      switch (channel.WaitForHangup(stop_.WakeFd(), changeFd, limit)) {
        case HidDevice::HangupWait::Woken: return false;
        case HidDevice::HangupWait::TimedOut: return true;
        case HidDevice::HangupWait::Signalled:
          if (ChangesSeen()) return true;
          continue;  // another device's node: sleep on
        case HidDevice::HangupWait::HungUp:
          // Probe at once. hidraw wakes its readers a moment before it removes the node, so the
          // interface may still be listed: later probes then wait for the folder to change.
          hungUpGeneration_ = generation;
          return !stop_.Requested();
        case HidDevice::HangupWait::Unsupported: break;
      }
      break;
    }
  }
  if (changes_ && stop_.WakeFd() >= 0) {
    return WaitForChange(static_cast<int>(timing_.hangupProbeInterval.count()));
  }
  return stop_.SleepFor(timing_.probeInterval);
}

bool DeviceMonitor::WaitForChange(int limitMs) {
  if (stop_.WakeFd() < 0) {
    return stop_.SleepFor(limitMs < 0 ? timing_.scanInterval : std::chrono::milliseconds(limitMs));
  }
  const std::array<platform::os::WatchedFd, 2> fds{
      {{stop_.WakeFd(), platform::os::kReadable}, {changes_->Fd(), platform::os::kReadable}}};
  const auto deadline = platform::os::Deadline::AfterMs(limitMs);
  for (;;) {
    switch (platform::os::WaitForAny(fds, deadline)) {
      case 0: return false;
      case 1:
        if (ChangesSeen()) return !stop_.Requested();
        break;  // nothing of ours: sleep on
      case platform::os::kWaitTimedOut: return !stop_.Requested();
      default:  // the watch failed: fall back to looking at intervals
        changes_.reset();
        return stop_.SleepFor(timing_.scanInterval);
    }
  }
}

bool DeviceMonitor::ChangesSeen() {
  const bool seen = changes_->Drain();
  if (changes_->FolderGone()) changes_.reset();
  return seen;
}

}  // namespace vardex::device
