#include "kbsim/sim_keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "kbsim/sim_interfaces.h"
#include "platform/le_bytes.h"

namespace vardex::kbsim {
namespace {

std::string MakeStemPrefix(const SimModel& model) {
  static std::atomic<unsigned> counter{0};
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x%04x", model.vendorId, model.productId);
  return "kbsim-" + std::string(ids) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter);
}

Frame PadToFrame(std::span<const uint8_t> report) {
  Frame frame{};
  std::copy_n(report.begin(), std::min(report.size(), kFrameSize), frame.begin());
  return frame;
}

// The reply of a request the keyboard refuses with a forced status (nothing is carried out).
Frame StatusReply(const Frame& request, uint8_t status) {
  Frame reply{};
  reply[kFrameReportId] = kCommandReportId;
  std::copy_n(request.begin() + kFrameCommand, kFrameStatus - kFrameCommand,
              reply.begin() + kFrameCommand);
  reply[kFrameStatus] = status;
  SealFrame(reply);
  return reply;
}

}  // namespace

SimKeyboard::SimKeyboard(const SimModel& model, uint8_t macroUnits)
    : model_(model),
      stemPrefix_(MakeStemPrefix(model)),
      storage_(model, macroUnits),
      firmware_(storage_) {}

SimKeyboard::~SimKeyboard() = default;

std::string SimKeyboard::useStateFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  StateFile file(path);
  StateFile::LoadResult loaded = file.load(model_);
  stateFile_ = std::move(file);
  if (loaded.status == StateFile::LoadStatus::Loaded) {
    storage_ = std::move(*loaded.storage);
    return {};
  }
  if (loaded.status == StateFile::LoadStatus::Missing) return {};
  return loaded.message + "; starting from the factory state (the old file is kept as " +
         stateFile_->damagedCopyPath().string() + " at the first change)";
}

void SimKeyboard::setWarningHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  warn_ = std::move(handler);
}

void SimKeyboard::addSink(std::weak_ptr<InputSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void SimKeyboard::handleOutput(int interfaceNumber, std::span<const uint8_t> report) {
  std::lock_guard lock(mutex_);
  if (!present_ || interfaceNumber != kCommandInterface) return;
  if (report.empty() || report[kFrameReportId] != kCommandReportId) return;
  const Frame request = PadToFrame(report);
  ++stats_.framesReceived;
  log_.add(request);
  const bool unplugAfterReply = plan_.countFrameForUnplug();
  if (IsBootloaderFrame(request)) {
    leaveBusLocked();
    const uint64_t gone = generation_;
    runAt(Clock::now() + std::chrono::milliseconds(bootloaderDelayMs_), [this, gone] {
      if (generation_ == gone) returnToBusLocked();
    });
    return;
  }
  answer(request, unplugAfterReply);
}

void SimKeyboard::answer(const Frame& request, bool unplugAfterReply) {
  std::optional<Frame> reply;
  if (const auto forced = plan_.takeForcedStatus()) {
    ++stats_.statusesForced;
    reply = StatusReply(request, *forced);
  } else {
    const uint64_t unbracketedBefore = firmware_.unbracketedWrites();
    const FirmwareOutcome outcome = firmware_.handle(request);
    stats_.unbracketedWrites += firmware_.unbracketedWrites() - unbracketedBefore;
    if (outcome.stored) persistLocked();
    reply = outcome.reply;
  }
  if (reply && plan_.takeDrop()) {
    ++stats_.repliesDropped;
  } else if (reply) {
    ++stats_.repliesSent;
    sendReport(kCommandInterface, std::vector<uint8_t>(reply->begin(), reply->end()),
               plan_.latencyMs());
  }
  if (unplugAfterReply) {
    const uint64_t current = generation_;
    runAt(std::max(lastDeliveryAt_, Clock::now()), [this, current] {
      if (generation_ == current) leaveBusLocked();
    });
  }
}

void SimKeyboard::sendReport(int interfaceNumber, std::vector<uint8_t> report, int delayMs) {
  const auto when = std::max(Clock::now() + std::chrono::milliseconds(delayMs), lastDeliveryAt_);
  lastDeliveryAt_ = when;
  const uint64_t current = generation_;
  runAt(when, [this, interfaceNumber, report = std::move(report), current] {
    deliverNow(interfaceNumber, report, current);
  });
}

void SimKeyboard::runAt(Clock::time_point when, std::function<void()> action) {
  if (when <= Clock::now() && delayed_.idle()) {
    action();
    return;
  }
  delayed_.post(when, [this, action = std::move(action)] {
    std::lock_guard lock(mutex_);
    action();
  });
}

void SimKeyboard::deliverNow(int interfaceNumber, std::span<const uint8_t> report,
                             uint64_t generation) {
  if (!present_ || generation_ != generation) return;
  std::erase_if(sinks_, [](const std::weak_ptr<InputSink>& sink) { return sink.expired(); });
  for (const auto& weak : sinks_) {
    if (auto sink = weak.lock()) sink->deliverInput(interfaceNumber, report);
  }
}

void SimKeyboard::leaveBusLocked() {
  if (!present_) return;
  present_ = false;
  ++generation_;
  ++stats_.unplugs;
  notifyPresenceLocked();
}

void SimKeyboard::returnToBusLocked() {
  if (present_) return;
  present_ = true;
  notifyPresenceLocked();
}

void SimKeyboard::notifyPresenceLocked() {
  for (const auto& weak : sinks_) {
    if (auto sink = weak.lock()) sink->presenceChanged(present_, generation_);
  }
}

void SimKeyboard::persistLocked() {
  if (!stateFile_) return;
  std::string error = stateFile_->save(storage_);
  if (!error.empty() && error != stats_.lastSaveError && warn_) warn_(error);
  stats_.lastSaveError = std::move(error);
}

void SimKeyboard::dropReplies(int count) {
  std::lock_guard lock(mutex_);
  plan_.dropReplies(count);
}

void SimKeyboard::forceStatus(uint8_t status, int count) {
  std::lock_guard lock(mutex_);
  plan_.forceStatus(status, count);
}

void SimKeyboard::setLatencyMs(int ms) {
  std::lock_guard lock(mutex_);
  plan_.setLatencyMs(ms);
}

void SimKeyboard::unplugAfterFrames(int count) {
  std::lock_guard lock(mutex_);
  plan_.unplugAfterFrames(count);
}

void SimKeyboard::setBootloaderDelayMs(int ms) {
  std::lock_guard lock(mutex_);
  bootloaderDelayMs_ = std::max(ms, 0);
}

void SimKeyboard::clearFaults() {
  std::lock_guard lock(mutex_);
  plan_.clear();
}

void SimKeyboard::unplug() {
  std::lock_guard lock(mutex_);
  leaveBusLocked();
}

void SimKeyboard::replug() {
  std::lock_guard lock(mutex_);
  returnToBusLocked();
}

bool SimKeyboard::switchProfile(int profile) {
  std::lock_guard lock(mutex_);
  if (!storage_.setActiveProfile(profile)) return false;
  persistLocked();
  sendConsumerLocked(kUsageProfileChanged);
  return true;
}

void SimKeyboard::sendConsumerUsage(uint16_t usage) {
  std::lock_guard lock(mutex_);
  sendConsumerLocked(usage);
}

void SimKeyboard::sendConsumerLocked(uint16_t usage) {
  ++stats_.consumerReports;
  sendReport(kCommandInterface,
             {kConsumerReportId, platform::LowByte(usage), platform::HighByte(usage)}, 0);
  sendReport(kCommandInterface, {kConsumerReportId, 0, 0}, 0);
}

SimStats SimKeyboard::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

std::vector<Frame> SimKeyboard::lastFrames() const {
  std::lock_guard lock(mutex_);
  return {log_.frames().begin(), log_.frames().end()};
}

void SimKeyboard::resetStats() {
  std::lock_guard lock(mutex_);
  const std::string saveError = stats_.lastSaveError;
  stats_ = SimStats{};
  stats_.lastSaveError = saveError;
  log_.clear();
}

SimStorage SimKeyboard::storage() const {
  std::lock_guard lock(mutex_);
  return storage_;
}

}  // namespace vardex::kbsim
