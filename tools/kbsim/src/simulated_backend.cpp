/*
 * Presents simulated keyboards inside the process as HID channels, with no device or socket behind
 * them. Enumerate makes a path for each collection of each present keyboard, and Open parses such
 * a path back and ties a channel to that keyboard's hub. Writes go straight into the keyboard on
 * the caller's thread; its input reports come back through the hub, which queues a copy for each
 * matching channel until Read takes it. The hub's mutex guards the queues and the cancel flags,
 * and one condition variable wakes all readers of that keyboard.
 */
#include "kbsim/simulated_backend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>

#include "kbsim/sim_interfaces.h"
#include "platform/hid/hid_path.h"

namespace vardex::kbsim {
namespace {

// Reports kept for a channel that nobody reads; when the 257th arrives the oldest is dropped, so a
// slow reader loses old input rather than new.
constexpr size_t kChannelQueueLimit = 256;

// Shared by a channel, which owns it, and the hub, which holds it weakly. The queue and the cancel
// flag need the hub's mutex; the other fields are set before the hub learns of the state and stay
// fixed.
struct ChannelState {
  int interfaceNumber = 0;
  uint8_t reportId = 0;
  // Keyboard generation at opening. A later mismatch marks the channel as removed even if the
  // keyboard is present again.
  uint64_t generation = 0;
  bool cancelled = false;
  std::deque<std::vector<uint8_t>> queue;
};

struct ParsedPath {
  std::string stemPrefix;
  int interfaceNumber = -1;
  int collection = 1;
};

// Splits "sim:kb-a-if1?..." into prefix "kb-a" and interface 1. Without a "&col" marker the
// collection stays 1, matching SimulatedPath, which passes no collection number for an interface
// that has just one.
std::optional<ParsedPath> ParsePath(const std::string& path) {
  constexpr std::string_view kScheme = "sim:";
  const size_t query = path.find('?');
  if (path.rfind(kScheme, 0) != 0 || query == std::string::npos) return std::nullopt;
  const std::string stem = path.substr(kScheme.size(), query - kScheme.size());
  // Searched from the end, so a prefix that itself contains "-if" stays whole.
  const size_t ifAt = stem.rfind("-if");
  if (ifAt == std::string::npos) return std::nullopt;
  ParsedPath parsed;
  parsed.stemPrefix = stem.substr(0, ifAt);
  parsed.interfaceNumber = std::atoi(stem.c_str() + ifAt + 3);
  if (const auto collection = platform::HexAfterMarker(path.substr(query), "&col")) {
    // An oversized number becomes 0 before the cast to int; Open refuses 0 because collections
    // count from 1.
    parsed.collection = *collection > 0xFF ? 0 : static_cast<int>(*collection);
  }
  return parsed;
}

}  // namespace

std::string SimulatedPath(const SimKeyboard& keyboard, int interfaceNumber, int collection,
                          size_t collectionCount) {
  const SimModel& model = keyboard.Model();
  return "sim:" + keyboard.StemPrefix() + "-if" + std::to_string(interfaceNumber) + "?" +
         platform::FormatIdentity(model.vendorId, model.productId, interfaceNumber,
                                  collectionCount > 1 ? collection : 0);
}

// One keyboard as the backend sees it: the sink that fans its input reports out to the open
// channels.
class SimulatedBackend::Hub : public InputSink {
 public:
  explicit Hub(std::shared_ptr<SimKeyboard> keyboard) : keyboard_(std::move(keyboard)) {}

  // Queues a copy of the report for each open channel whose interface and report id match; the id
  // is the report's first byte, hence the test for an empty report.
  void DeliverInput(int interfaceNumber, std::span<const uint8_t> report) override {
    if (report.empty()) return;
    std::lock_guard lock(mutex_);
    std::erase_if(channels_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : channels_) {
      // Can still fail after the sweep above, since a channel gives up its state without taking
      // the hub's mutex.
      auto channel = weak.lock();
      if (!channel || channel->interfaceNumber != interfaceNumber) continue;
      if (channel->reportId != report[0]) continue;
      if (channel->queue.size() == kChannelQueueLimit) channel->queue.pop_front();
      channel->queue.emplace_back(report.begin(), report.end());
    }
    // All channels of the keyboard wait on the same variable, so each reader is woken and tests
    // its own condition again.
    changed_.notify_all();
  }

  void PresenceChanged(bool, uint64_t) override {
    // Taking the mutex keeps the notification from falling between a reader's test of Removed and
    // its going to sleep, where it would be lost.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  // There is no matching unsubscribe: the hub keeps a weak pointer, and DeliverInput sweeps it out
  // once the channel is gone.
  std::shared_ptr<ChannelState> Subscribe(int interfaceNumber, uint8_t reportId) {
    auto state = std::make_shared<ChannelState>();
    state->interfaceNumber = interfaceNumber;
    state->reportId = reportId;
    state->generation = keyboard_->Generation();
    std::lock_guard lock(mutex_);
    channels_.push_back(state);
    return state;
  }

  bool Removed(const ChannelState& state) const {
    return !keyboard_->Present() || keyboard_->Generation() != state.generation;
  }

  SimKeyboard& Keyboard() { return *keyboard_; }
  std::mutex& Mutex() { return mutex_; }
  std::condition_variable& Changed() { return changed_; }

 private:
  std::shared_ptr<SimKeyboard> keyboard_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::weak_ptr<ChannelState>> channels_;
};

namespace {

class SimChannel : public platform::HidChannel {
 public:
  SimChannel(std::shared_ptr<SimulatedBackend::Hub> hub, const SimInterface& iface, int collection,
             platform::HidAccess access)
      : hub_(std::move(hub)), iface_(iface), collection_(collection), access_(access) {
    const SimModel& model = hub_->Keyboard().Model();
    attributes_ = {model.vendorId, model.productId, model.versionNumber};
    // The collection number counts from 1 and Open has already checked its range, so collection 1
    // reads element 0.
    const uint8_t reportId = iface.collections[static_cast<size_t>(collection - 1)].reportId;
    state_ = hub_->Subscribe(iface.number, reportId);
  }

  const platform::HidAttributes& Attributes() const override { return attributes_; }
  std::span<const uint8_t> ReportDescriptor() const override { return iface_.descriptor; }
  int Collection() const override { return collection_; }

  // Returns an empty result when the channel is cancelled, lacks write access or has been removed.
  // Otherwise it reports the full size whatever the keyboard makes of the bytes; the timeout is
  // not used.
  platform::HidTransferResult Write(std::span<const uint8_t> report, int) override {
    {
      std::lock_guard lock(hub_->Mutex());
      if (state_->cancelled) return {};
    }
    if (!access_.write || hub_->Removed(*state_)) return {};
    // The keyboard answers into the hub, so the hub's lock must not be held here.
    hub_->Keyboard().HandleOutput(iface_.number, report);
    return {true, report.size()};
  }

  // Waits for a report, a cancel, a removal or the end of the timeout; a negative timeout waits
  // without limit. Reports queued before a removal are still handed out, while a cancel wins over
  // queued ones.
  platform::HidTransferResult Read(std::span<uint8_t> buffer, int timeoutMs) override {
    if (!access_.read) return {};
    std::unique_lock lock(hub_->Mutex());
    const auto ready = [&] {
      return state_->cancelled || !state_->queue.empty() || hub_->Removed(*state_);
    };
    if (timeoutMs < 0) {
      hub_->Changed().wait(lock, ready);
    } else {
      hub_->Changed().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (state_->cancelled || state_->queue.empty()) return {};
    const std::vector<uint8_t> report = std::move(state_->queue.front());
    state_->queue.pop_front();
    // Each call consumes one whole report: with an 8-byte buffer and a 64-byte report, 8 bytes are
    // returned and the other 56 are gone.
    const size_t count = std::min(buffer.size(), report.size());
    std::copy_n(report.begin(), count, buffer.begin());
    return {true, count};
  }

  // Lasts for the rest of the channel's life, as nothing sets the flag back; later reads and
  // writes return empty results at once.
  void Cancel() override {
    std::lock_guard lock(hub_->Mutex());
    state_->cancelled = true;
    hub_->Changed().notify_all();
  }

  bool Removed() const override { return hub_->Removed(*state_); }

 private:
  std::shared_ptr<SimulatedBackend::Hub> hub_;
  // A reference, so the interface table has to outlive every channel.
  const SimInterface& iface_;
  int collection_;
  platform::HidAccess access_;
  platform::HidAttributes attributes_;
  std::shared_ptr<ChannelState> state_;
};

}  // namespace

SimulatedBackend::SimulatedBackend(std::shared_ptr<SimKeyboard> keyboard) {
  AddKeyboard(std::move(keyboard));
}

SimulatedBackend::~SimulatedBackend() = default;

void SimulatedBackend::AddKeyboard(std::shared_ptr<SimKeyboard> keyboard) {
  auto hub = std::make_shared<Hub>(keyboard);
  keyboard->AddSink(hub);
  std::lock_guard lock(mutex_);
  hubs_.push_back(std::move(hub));
}

std::optional<std::vector<std::string>> SimulatedBackend::Enumerate() {
  std::vector<std::string> paths;
  std::lock_guard lock(mutex_);
  for (const auto& hub : hubs_) {
    if (!hub->Keyboard().Present()) continue;
    for (const SimInterface& iface : SimInterfaces()) {
      for (size_t c = 1; c <= iface.collections.size(); ++c) {
        paths.push_back(SimulatedPath(hub->Keyboard(), iface.number, static_cast<int>(c),
                                      iface.collections.size()));
      }
    }
  }
  return paths;
}

// Finds the keyboard by its prefix alone; of the part after '?' only the collection is used.
// Returns null for a malformed path, an unknown interface or collection, or a keyboard that is
// unknown or not present.
std::unique_ptr<platform::HidChannel> SimulatedBackend::Open(const std::string& path,
                                                             platform::HidAccess access) {
  const auto parsed = ParsePath(path);
  if (!parsed) return nullptr;
  const SimInterface* iface = FindSimInterface(parsed->interfaceNumber);
  if (iface == nullptr || parsed->collection < 1 ||
      parsed->collection > static_cast<int>(iface->collections.size())) {
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  for (const auto& hub : hubs_) {
    if (hub->Keyboard().StemPrefix() != parsed->stemPrefix) continue;
    if (!hub->Keyboard().Present()) return nullptr;
    return std::make_unique<SimChannel>(hub, *iface, parsed->collection, access);
  }
  return nullptr;
}

}  // namespace vardex::kbsim
