#include "device/consumer_report_reader.h"

#include <algorithm>

#include "device/supported_devices.h"

namespace vardex::device {

ConsumerReportReader::ConsumerReportReader(std::shared_ptr<platform::HidBackend> backend,
                                           MainWindowPort& window, TrayIconState& tray,
                                           std::chrono::milliseconds scanInterval)
    : device_(std::move(backend)), window_(window), tray_(tray), scanInterval_(scanInterval) {}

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
  std::vector<TrayThread> pending;
  {
    std::lock_guard<std::mutex> guard(trayThreadsMutex_);
    pending.swap(trayThreads_);
  }
  for (auto& t : pending) t.thread.join();
}

void ConsumerReportReader::Run() {
  while (!stop_.Requested()) {
    if (!ScanOnce()) return;  // the system's interface list cannot be read: this thread ends
    if (!stop_.SleepFor(scanInterval_)) return;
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

void ConsumerReportReader::Dispatch(uint16_t usage) {
  switch (usage) {
    case kUsageLightingChanged: window_.StartOneShotTimer(kTimerLightingChanged, 0); break;
    case kUsageProfileChanged: window_.StartOneShotTimer(kTimerProfileChanged, 0); break;
    case kUsageActivityEnd: TrayRequest([this] { tray_.Restore(); }); break;
    case kUsageActivity: TrayRequest([this] { tray_.ShowActivity(); }); break;
    default: break;  // 0x1801..0x1804 and everything else: nothing to do
  }
}

template <typename Request>
void ConsumerReportReader::TrayRequest(Request request) {
  std::lock_guard<std::mutex> guard(trayThreadsMutex_);
  std::erase_if(trayThreads_, [](TrayThread& t) {
    if (!*t.done) return false;
    t.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, request, done] {
    // Wait in 1 ms steps for the flag, hold it for the request and 1 ms more.
    while (trayBusy_.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    request();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    trayBusy_ = false;
    *done = true;
  });
  trayThreads_.push_back(TrayThread{std::move(thread), std::move(done)});
}

}  // namespace vardex::device
