/*
 * Simulates HID interfaces in memory, with one Shared block joining the backend and its open
 * channels. Open() registers a queue for the new channel; SendInput(), Unplug() and responder
 * replies change queues under the common mutex and signal the condition variable on which Read()
 * waits. Written reports land in one list for the whole backend, in the order they were recorded.
 * Channels hold Shared by shared_ptr, so one may outlive the backend that opened it.
 */
#include "support/fake_hid_backend.h"

#include <algorithm>

namespace vardex::testing {

// One mutex guards all fields, and one condition variable serves all queues, so a woken reader
// must check its own queue again.
struct FakeHidBackend::Shared {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, FakeInterface> interfaces;
  std::vector<Bytes> written;
  std::map<std::string, int> opens;
  // Per open channel: its input queue and whether it was cut off.
  struct Queue {
    std::string path;
    std::deque<Bytes> reports;
    bool removed = false;
    bool cancelled = false;
  };
  std::vector<std::shared_ptr<Queue>> queues;
};

namespace {

class FakeChannel : public platform::HidChannel {
 public:
  // The queue is already registered with the backend, so an unplug right after open() reaches it.
  FakeChannel(std::shared_ptr<FakeHidBackend::Shared> shared, FakeInterface iface, bool canTransfer,
              std::shared_ptr<FakeHidBackend::Shared::Queue> queue)
      : shared_(std::move(shared)),
        iface_(std::move(iface)),
        canTransfer_(canTransfer),
        queue_(std::move(queue)) {}
  ~FakeChannel() override {
    std::lock_guard<std::mutex> guard(shared_->mutex);
    // Takes the queue off the list, so later input for this path no longer collects for a closed
    // channel.
    std::erase(shared_->queues, queue_);
  }
  const platform::HidAttributes& Attributes() const override { return iface_.attributes; }
  std::span<const uint8_t> ReportDescriptor() const override { return iface_.descriptor; }
  int Collection() const override { return iface_.collection; }

  platform::HidTransferResult Write(std::span<const uint8_t> report, int) override {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    // iface_ is the copy made at open, so plugging the path again with another failWrites or
    // responder does not alter this channel.
    if (!canTransfer_ || queue_->removed || queue_->cancelled || iface_.failWrites) return {};
    Bytes bytes(report.begin(), report.end());
    shared_->written.push_back(bytes);
    auto responder = iface_.responder;
    // The responder runs unlocked because it may call back into the backend, for example
    // SendInput(), which takes this same mutex. The report is already recorded, so the responder
    // can also find it in Written().
    lock.unlock();
    std::optional<Bytes> reply = responder ? responder(bytes) : std::nullopt;
    lock.lock();
    // The reply goes to the writing channel alone, unlike SendInput(), which reaches each open
    // channel of the path.
    if (reply) queue_->reports.push_back(*reply);
    shared_->changed.notify_all();
    return {true, report.size()};
  }

  platform::HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) override {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    auto ready = [&] { return !queue_->reports.empty() || queue_->removed || queue_->cancelled; };
    // A negative timeout waits without limit and zero only looks once. The predicate is tested
    // before sleeping, so a report or cancel that came earlier is not missed.
    if (timeoutMs < 0) {
      shared_->changed.wait(lock, ready);
    } else if (!shared_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
      return {};
    }
    // Queued reports are still handed out after a removal or cancel; the failed result comes once
    // the queue is empty.
    if (queue_->reports.empty() || !canTransfer_) return {};
    Bytes report = std::move(queue_->reports.front());
    queue_->reports.pop_front();
    // A report longer than the buffer is cut and its tail is lost: 64 bytes read into 8 return 8,
    // and the next read starts with the next report.
    const size_t n = std::min(report.size(), buffer.size());
    std::copy_n(report.begin(), n, buffer.begin());
    return {true, n};
  }

  void Cancel() override {
    std::lock_guard<std::mutex> guard(shared_->mutex);
    // Nothing clears this flag, so a cancel also ends later writes and, once the queue is drained,
    // later reads on this channel.
    queue_->cancelled = true;
    shared_->changed.notify_all();
  }
  bool Removed() const override {
    std::lock_guard<std::mutex> guard(shared_->mutex);
    return queue_->removed;
  }

 private:
  std::shared_ptr<FakeHidBackend::Shared> shared_;
  FakeInterface iface_;
  bool canTransfer_;
  std::shared_ptr<FakeHidBackend::Shared::Queue> queue_;
};

}  // namespace

FakeHidBackend::FakeHidBackend() : shared_(std::make_shared<Shared>()) {}
FakeHidBackend::~FakeHidBackend() = default;

std::optional<std::vector<std::string>> FakeHidBackend::Enumerate() {
  // No value stands for a failed enumeration, which callers can tell apart from an empty list of
  // paths.
  if (failEnumeration) return std::nullopt;
  std::lock_guard<std::mutex> guard(shared_->mutex);
  std::vector<std::string> paths;
  for (const auto& [path, iface] : shared_->interfaces) paths.push_back(path);
  return paths;
}

std::unique_ptr<platform::HidChannel> FakeHidBackend::Open(const std::string& path,
                                                           platform::HidAccess access) {
  // The channel's queue is registered before the open is counted: a test that waits for the count
  // and then unplugs must find the queue to mark as removed.
  std::lock_guard<std::mutex> guard(shared_->mutex);
  auto it = shared_->interfaces.find(path);
  // Leaving here keeps failed opens out of OpenCount().
  if (it == shared_->interfaces.end()) return nullptr;
  auto queue = std::make_shared<Shared::Queue>();
  queue->path = path;
  shared_->queues.push_back(queue);
  ++shared_->opens[path];
  // With neither read nor write access the channel still opens and offers its attributes and
  // descriptor, but transfers fail.
  return std::make_unique<FakeChannel>(shared_, it->second, access.read || access.write,
                                       std::move(queue));
}

void FakeHidBackend::Plug(FakeInterface iface) {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  // std::move only casts, so iface.path is still intact when it is used as the key. An interface
  // already at that path is replaced.
  shared_->interfaces[iface.path] = std::move(iface);
}

void FakeHidBackend::Unplug(const std::string& path) {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->interfaces.erase(path);
  for (auto& queue : shared_->queues) {
    // The mark stays on the queue, so plugging the path in again does not revive old channels;
    // they must be opened anew.
    if (queue->path == path) queue->removed = true;
  }
  shared_->changed.notify_all();
}

void FakeHidBackend::SendInput(const std::string& path, const Bytes& report) {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  // With no open channel on the path the report is dropped, not kept for a later open.
  for (auto& queue : shared_->queues) {
    if (queue->path == path) queue->reports.push_back(report);
  }
  shared_->changed.notify_all();
}

std::vector<Bytes> FakeHidBackend::Written() const {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  // Returns a copy made under the lock, so a test can walk it while other threads go on writing.
  return shared_->written;
}

void FakeHidBackend::ClearWritten() {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  shared_->written.clear();
}

int FakeHidBackend::OpenCount(const std::string& path) const {
  std::lock_guard<std::mutex> guard(shared_->mutex);
  auto it = shared_->opens.find(path);
  // Counts survive Unplug(), so opens before and after a replug add up; a path never opened gives
  // 0.
  return it == shared_->opens.end() ? 0 : it->second;
}

Bytes VendorCommandDescriptor() {
  return {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x09, 0x01, 0x15, 0x00, 0x26,
          0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

Bytes ConsumerArrayDescriptor() {
  return {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x1F,
          0x15, 0x00, 0x26, 0xFF, 0x1F, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};
}

Bytes BootKeyboardDescriptor() {
  return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
          0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x06,
          0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
}

}  // namespace vardex::testing
