#include "device/consumer_report_reader.h"

#include <algorithm>
#include <array>

#include "device/supported_devices.h"
#include "platform/os/deadline.h"
#include "platform/os/poll_wait.h"

namespace vardex::device {

ConsumerReportReader::ConsumerReportReader(std::shared_ptr<platform::HidBackend> backend,
                                           KeyboardEvents& events,
                                           std::chrono::milliseconds scanInterval)
    : backend_(backend),
      device_(std::move(backend)),
      events_(events),
      scanInterval_(scanInterval) {}

ConsumerReportReader::~ConsumerReportReader() { Stop(); }

void ConsumerReportReader::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void ConsumerReportReader::Stop() {
  // Cancel, then join: the reader's thread alone opens, unpacks and closes its device. Cancelling
  // only fails the transfers of the handle that is open now; a handle the reader opens after
  // this sees the stop request before its first read.
  stop_.Request();
  device_.CancelTransfers();  // wakes a read waiting without time-out
  if (thread_.joinable()) thread_.join();
}

void ConsumerReportReader::Run() {
  // Watching starts before the first scan, so an interface that comes after it is seen.
  changes_ = backend_->WatchChanges();
  while (!stop_.Requested()) {
    // Opened again when its folder went (the bus folder made anew) or could not be watched.
    if (!changes_) changes_ = backend_->WatchChanges();
    if (!ScanOnce()) return;  // the system's interface list cannot be read: this thread ends
    if (!WaitForNextScan()) return;
  }
}

bool ConsumerReportReader::WaitForNextScan() {
  if (!changes_ || stop_.WakeFd() < 0) return stop_.SleepFor(scanInterval_);
  const std::array<platform::os::WatchedFd, 2> fds{
      {{stop_.WakeFd(), platform::os::kReadable}, {changes_->Fd(), platform::os::kReadable}}};
  for (;;) {
    switch (platform::os::WaitForAny(fds, platform::os::Deadline::AfterMs(-1))) {
      case 0: return false;
      case 1: {
        const bool seen = changes_->Drain();
        if (changes_->FolderGone()) changes_.reset();
        if (seen) return !stop_.Requested();
        break;  // nothing of ours: sleep on
      }
      default:  // the watch failed: scan at intervals from now on
        changes_.reset();
        return stop_.SleepFor(scanInterval_);
    }
  }
}

bool ConsumerReportReader::ScanOnce() {
  if (!device_.Enumerate()) return false;
  while (const std::string* path = device_.NextPath()) {
    const auto accepted = AcceptedPath(*path);
    if (!accepted || !device_.Open(*path, true, false)) continue;
    const bool matches = OpenedInterfaceMatches(device_, *accepted, kConsumerChannelUsage);
    if (matches && !stop_.Requested()) ReadUntilFailure();
    device_.Close();
    if (matches || stop_.Requested()) break;
  }
  device_.FreePaths();
  return true;
}

void ConsumerReportReader::ReadUntilFailure() {
  std::vector<uint8_t> report(device_.Capabilities().inputReportByteLength);
  if (report.empty()) return;
  while (!stop_.Requested()) {
    size_t got = 0;
    if (!device_.ReadReport(report, &got, kInfiniteTimeout)) return;
    if (got == 0) continue;
    std::fill(report.begin() + static_cast<std::ptrdiff_t>(std::min(got, report.size())),
              report.end(), 0);
    if (device_.UnpackInputReport(report)) Dispatch(device_.FirstInputUsage());
  }
}

std::optional<KeyboardAnnouncement> AnnouncementOfUsage(uint16_t usage) {
  switch (usage) {
    case kUsageLightingChanged: return KeyboardAnnouncement::LightingChanged;
    case kUsageProfileChanged: return KeyboardAnnouncement::ProfileChanged;
    case kUsageActivityEnd: return KeyboardAnnouncement::ActivityEnded;
    case kUsageActivity: return KeyboardAnnouncement::ActivityStarted;
    default: return std::nullopt;
  }
}

void ConsumerReportReader::Dispatch(uint16_t usage) {
  if (const auto announcement = AnnouncementOfUsage(usage))
    events_.KeyboardAnnounced(*announcement);
}

}  // namespace vardex::device
