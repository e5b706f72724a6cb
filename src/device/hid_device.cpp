/*
 * Finds, opens and talks to one HID interface at a time through the backend. Enumerate fills a
 * list that NextPath walks; Open turns the report descriptor into items for each report kind and
 * only then publishes the channel for transfers. A transfer takes its own reference to the channel
 * under handleMutex_ and runs without the mutex, so that Close or CancelTransfers on another
 * thread can reach it while it waits. An input report passes through UnpackInputReport, which
 * fills the items, before FirstInputUsage can answer.
 */
#include "device/hid_device.h"

#include <algorithm>
#include <array>

#include "platform/hid/hid_path.h"
#include "platform/os/deadline.h"
#include "platform/os/poll_wait.h"

namespace vardex::device {

namespace hid = platform::hid;

namespace {
constexpr size_t kMaxDataItems = 4096;
// A device that keeps sending cannot hold a drain up for ever.
constexpr size_t kMaxDiscardedReports = 1024;
}  // namespace

HidDevice::HidDevice(std::shared_ptr<platform::HidBackend> backend)
    : backend_(std::move(backend)) {}

HidDevice::~HidDevice() {
  Close();
  FreePaths();
}

// A failed enumeration also drops the former list, so NextPath then returns null at once instead
// of handing out old paths.
bool HidDevice::Enumerate() {
  cursor_ = 0;
  auto list = backend_->Enumerate();
  if (!list) {
    paths_.clear();
    return false;
  }
  paths_ = std::move(*list);
  return true;
}

// The pointer refers into paths_, so it is valid only until the next Enumerate or FreePaths.
const std::string* HidDevice::NextPath() {
  if (cursor_ >= paths_.size()) return nullptr;
  return &paths_[cursor_++];
}

void HidDevice::FreePaths() {
  paths_.clear();
  paths_.shrink_to_fit();
  cursor_ = 0;
}

// The returned reference keeps the channel alive for the caller even when Close drops channel_ in
// the meantime.
std::shared_ptr<platform::HidChannel> HidDevice::CurrentChannel() const {
  std::lock_guard<std::mutex> guard(handleMutex_);
  return channel_;
}

bool HidDevice::IsOpen() const { return CurrentChannel() != nullptr; }

// The channel is taken out under the mutex and cancelled after it is released, so new transfers
// already find no channel. Closing twice does no harm, as the second call finds none to cancel.
void HidDevice::Close() {
  std::shared_ptr<platform::HidChannel> old;
  {
    std::lock_guard<std::mutex> guard(handleMutex_);
    old = std::move(channel_);
    channel_.reset();
  }
  // Wakes a transfer still waiting on the old handle; it holds its own reference and fails.
  if (old) old->Cancel();
  ReleaseCaps();
}

// handleMutex_ does not cover these fields, so the thread that opens and closes the device must
// also be the one that unpacks its reports.
void HidDevice::ReleaseCaps() {
  for (auto& k : kinds_) k = HidKindState{};
  collection_.reset();
  caps_ = HidCapabilities{};
  attributes_ = platform::HidAttributes{};
}

// The former channel is closed first, so a failed open leaves the device closed, though the new
// path and access flags stay stored.
bool HidDevice::Open(const std::string& path, bool readAccess, bool writeAccess, bool exclusive) {
  Close();
  devicePath_ = path;
  openForReading_ = readAccess;
  openForWriting_ = writeAccess;
  exclusive_ = exclusive;

  platform::HidAccess access{readAccess, writeAccess, exclusive};
  std::shared_ptr<platform::HidChannel> channel = backend_->Open(path, access);
  if (!channel) return false;
  attributes_ = channel->Attributes();

  // An open without access rights only proves the interface is still there; its capabilities
  // are filled when its descriptor can be read, but are not required.
  const bool parsed = ParseCapabilities(*channel);
  // The channel is not yet in channel_, where Close would find it, so it is cancelled here and the
  // attributes copied above are cleared again.
  if (!parsed && (readAccess || writeAccess)) {
    channel->Cancel();
    ReleaseCaps();
    return false;
  }

  // 0 also stands for a path in which the marker gave no number.
  interfaceNumber_ = static_cast<int>(platform::HexAfterMarker(path, "&mi_").value_or(0));
  collectionNumber_ = static_cast<int>(platform::HexAfterMarker(path, "&col").value_or(0));
  std::lock_guard<std::mutex> guard(handleMutex_);
  channel_ = std::move(channel);
  // Vendor id in the upper 16 bits, product id in the lower: 0x0C45 and 0x5004 give 0x0C455004.
  openModel_ = (static_cast<uint32_t>(attributes_.vendorId) << 16) | attributes_.productId;
  // Counts successful opens only. The monitor compares it to tell whether a hang-up belongs to the
  // present handle or to an earlier one.
  ++openGeneration_;
  return true;
}

bool HidDevice::ParseCapabilities(const platform::HidChannel& channel) {
  auto parsed = hid::ParseReportDescriptor(channel.ReportDescriptor());
  // Collections count from 1: the first becomes index 0, while 0 becomes -1 and is refused below.
  const int index = channel.Collection() - 1;
  if (!parsed.descriptor || index < 0 ||
      index >= static_cast<int>(parsed.descriptor->collections.size())) {
    return false;
  }
  collection_ = parsed.descriptor->collections[static_cast<size_t>(index)];
  caps_.usage = collection_->usage;
  caps_.usagePage = collection_->usagePage;
  caps_.inputReportByteLength = collection_->Caps(hid::ReportKind::Input).reportByteLength;
  caps_.outputReportByteLength = collection_->Caps(hid::ReportKind::Output).reportByteLength;
  caps_.featureReportByteLength = collection_->Caps(hid::ReportKind::Feature).reportByteLength;
  caps_.numberLinkCollectionNodes = collection_->linkCollectionCount;
  // BuildKind reads collection_, so it can run only after the assignment above.
  BuildKind(hid::ReportKind::Input);
  BuildKind(hid::ReportKind::Output);
  BuildKind(hid::ReportKind::Feature);
  return true;
}

// One button item per button capability, then one value item per usage of each value capability.
void HidDevice::BuildKind(hid::ReportKind kind) {
  const hid::KindCaps& caps = collection_->Caps(kind);
  HidKindState& state = kinds_[static_cast<int>(kind)];
  state.reportBuffer.assign(caps.reportByteLength, 0);
  state.buttonCaps = caps.buttons;
  state.valueCaps = caps.values;
  state.items.clear();
  // Buttons come before values, so the front item, the only one FirstInputUsage looks at, is a
  // button whenever this kind has any.
  for (const auto& button : caps.buttons) {
    HidDataItem item;
    item.isButton = true;
    item.usagePage = button.usagePage;
    item.reportId = button.reportId;
    item.usageMin = button.usageMin;
    // A single usage becomes a range of one, so unpacking can test both sorts with the same
    // comparison.
    item.usageMax = button.isRange ? button.usageMax : button.usageMin;
    item.maxUsageListLength = hid::MaxUsageListLength(*collection_, kind, button.usagePage);
    item.usageList.assign(item.maxUsageListLength, 0);
    state.items.push_back(std::move(item));
  }
  for (const auto& value : caps.values) {
    const uint16_t last = value.isRange ? value.usageMax : value.usageMin;
    // The counter is wider than a usage: with a last usage of 0xFFFF, a 16-bit counter would wrap
    // to 0 and the loop would not end.
    for (uint32_t usage = value.usageMin; usage <= last; ++usage) {
      // A value range may name tens of thousands of usages; a descriptor cannot make the item
      // list grow without bound.
      if (state.items.size() >= kMaxDataItems) return;
      HidDataItem item;
      item.usagePage = value.usagePage;
      item.reportId = value.reportId;
      item.usage = static_cast<uint16_t>(usage);
      state.items.push_back(std::move(item));
    }
  }
}

namespace {

// Sets a flag for the duration of a transfer.
class PendingScope {
 public:
  explicit PendingScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~PendingScope() { flag_ = false; }
  PendingScope(const PendingScope&) = delete;
  PendingScope& operator=(const PendingScope&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace

bool HidDevice::WriteReport(std::span<const uint8_t> report, size_t* transferred, int timeoutMs) {
  PendingScope pending(writePending_);
  // Cleared before the channel is looked up, so a caller reads 0 and no stale count when the
  // device is closed.
  if (transferred) *transferred = 0;
  auto channel = CurrentChannel();
  if (!channel) return false;
  const auto result = channel->Write(report, timeoutMs);
  if (transferred) *transferred = result.transferred;
  if (result.ok && trace_) trace_('>', report);
  return result.ok;
}

bool HidDevice::ReadReport(std::span<uint8_t> buffer, size_t* transferred, int timeoutMs) {
  PendingScope pending(readPending_);
  if (transferred) *transferred = 0;
  auto channel = CurrentChannel();
  if (!channel) return false;
  const auto result = channel->Read(buffer, timeoutMs);
  if (transferred) *transferred = result.transferred;
  // The count is capped because asking first() for more than the buffer holds is undefined.
  if (result.ok && trace_) trace_('<', buffer.first(std::min(result.transferred, buffer.size())));
  return result.ok;
}

// Returns an empty lock both when the device is closed and when the wait fails, so the caller must
// test it before the exchange. Otherwise the lock is handed its own reference to the channel.
HidDevice::ExchangeLock HidDevice::LockExchange(int timeoutMs) {
  auto channel = CurrentChannel();
  if (!channel || !channel->LockExchange(timeoutMs)) return ExchangeLock{};
  return ExchangeLock(std::move(channel));
}

// Reads with a time-out of 0 until one fails, and returns how many reports were dropped, at most
// 1024.
size_t HidDevice::DiscardPendingInput() {
  auto channel = CurrentChannel();
  if (!channel) return 0;
  std::array<uint8_t, 64> scratch{};  // a longer report is cut; only its arrival counts
  size_t dropped = 0;
  while (dropped < kMaxDiscardedReports && channel->Read(scratch, 0).ok) ++dropped;
  return dropped;
}

HidDevice::HangupWait HidDevice::WaitForHangup(int wakeFd, int timeoutMs) const {
  return WaitForHangup(wakeFd, -1, timeoutMs);
}

HidDevice::HangupWait HidDevice::WaitForHangup(int wakeFd, int otherFd, int timeoutMs) const {
  const auto channel = CurrentChannel();
  const int fd = channel ? channel->HangupFd() : -1;
  if (fd < 0) return HangupWait::Unsupported;
  // No requested events on the channel: only hang-up, error, the wake descriptor, the other
  // descriptor or the time-out end the wait.
  const std::array<platform::os::WatchedFd, 3> fds{
      {{wakeFd, platform::os::kReadable}, {otherFd, platform::os::kReadable}, {fd, 0}}};
  // The result is an index into fds, so the order there must match these cases.
  switch (platform::os::WaitForAny(fds, platform::os::Deadline::AfterMs(timeoutMs))) {
    case 0: return HangupWait::Woken;
    case 1: return HangupWait::Signalled;
    case 2: return HangupWait::HungUp;
    case platform::os::kWaitTimedOut: return HangupWait::TimedOut;
    default: break;
  }
  // A failed wait counts as unsupported too, which sends the monitor to its other ways of waiting.
  return HangupWait::Unsupported;
}

void HidDevice::CancelTransfers() {
  if (auto channel = CurrentChannel()) channel->Cancel();
}

// Byte 0 selects the items by report id. A value that cannot be read ends the call with false and
// leaves the items after it unset, while a failed button lookup only marks its item and goes on.
bool HidDevice::UnpackInputReport(std::span<const uint8_t> report) {
  if (report.empty() || !collection_) return false;
  const uint8_t reportId = report[0];
  auto& items = kinds_[static_cast<int>(hid::ReportKind::Input)].items;
  // Without this, items of another report id would still count as set from an earlier report.
  for (auto& item : items) item.isSet = false;
  for (auto& item : items) {
    if (item.reportId != reportId) continue;
    if (item.isButton) {
      auto usages = hid::GetUsages(*collection_, hid::ReportKind::Input, item.usagePage, report);
      std::fill(item.usageList.begin(), item.usageList.end(), 0);
      size_t kept = 0;
      for (uint16_t usage : usages.value_or(std::vector<uint16_t>{})) {
        // The lookup is by usage page, so it may return usages of another item on that page. With
        // a range of 1 to 16, usages 5 and 32 leave a list of 5 followed by zeros.
        if (usage < item.usageMin || usage > item.usageMax) continue;
        if (kept >= item.usageList.size()) break;
        item.usageList[kept++] = usage;
      }
      item.status = usages ? kHidStatusSuccess : kHidStatusFailure;
    } else {
      auto raw = hid::GetUsageValue(*collection_, hid::ReportKind::Input, item.usagePage,
                                    item.usage, report);
      if (!raw) {
        item.status = kHidStatusFailure;
        return false;
      }
      item.status = kHidStatusSuccess;
      item.rawValue = *raw;
      // A value that cannot be scaled does not fail the report: rawValue holds and scaledValue is
      // 0.
      item.scaledValue = hid::GetScaledUsageValue(*collection_, hid::ReportKind::Input,
                                                  item.usagePage, item.usage, report)
                             .value_or(0);
    }
    item.isSet = true;
  }
  return true;
}

// Returns 0 when there is no item, when the last report did not set the first one, or when no
// button in it is pressed.
uint16_t HidDevice::FirstInputUsage() const {
  const auto& items = kinds_[static_cast<int>(hid::ReportKind::Input)].items;
  if (items.empty()) return 0;
  const HidDataItem& first = items.front();
  if (!first.isSet) return 0;
  if (first.isButton) return first.usageList.empty() ? 0 : first.usageList.front();
  // For a value item the answer is the value itself, not its usage, cut to 16 bits: 0x10401 gives
  // 0x0401.
  return static_cast<uint16_t>(first.rawValue);
}

}  // namespace vardex::device
