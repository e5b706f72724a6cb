/*
 * Ties storage, firmware, fault plan and delayed delivery together into one keyboard. HandleOutput
 * counts and logs a host frame, Answer applies the planned faults or asks the firmware, and
 * SendReport schedules the result for the registered sinks. Public methods take mutex_ and the
 * internal ones expect it to be held, while delayed actions take it again when they run.
 * generation_ rises at each departure from the bus, so that reports scheduled before it can be
 * recognised and discarded.
 */
#include "kbsim/sim_keyboard.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "kbsim/sim_interfaces.h"
#include "platform/le_bytes.h"

namespace vardex::kbsim {
namespace {

// The process id separates simulators running at the same time, and the counter separates
// keyboards within one process. Both ids are padded to four hexadecimal digits, so 0x1b and 0x2
// give "001b0002".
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

// Returns an empty string when the state was loaded or no file exists yet, otherwise a message for
// the user. The file is remembered in each case, so later changes are saved to it.
std::string SimKeyboard::UseStateFile(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  StateFile file(path);
  StateFile::LoadResult loaded = file.Load(model_);
  stateFile_ = std::move(file);
  if (loaded.status == StateFile::LoadStatus::Loaded) {
    storage_ = std::move(*loaded.storage);
    return {};
  }
  if (loaded.status == StateFile::LoadStatus::Missing) return {};
  return loaded.message + "; starting from the factory state (the old file is kept as " +
         stateFile_->DamagedCopyPath().string() + " at the first change)";
}

void SimKeyboard::SetWarningHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  warn_ = std::move(handler);
}

void SimKeyboard::AddSink(std::weak_ptr<InputSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void SimKeyboard::HandleOutput(int interfaceNumber, std::span<const uint8_t> report) {
  std::lock_guard lock(mutex_);
  // Frames for an absent keyboard or another interface are ignored and not counted.
  if (!present_ || interfaceNumber != kCommandInterface) return;
  if (report.empty() || report[kFrameReportId] != kCommandReportId) return;
  const Frame request = PadToFrame(report);
  ++stats_.framesReceived;
  log_.Add(request);
  // Both countdowns advance before the bootloader check, so a bootloader frame counts towards them
  // too.
  const bool unplugAfterReply = plan_.CountFrameForUnplug();
  const bool faultsArmed = plan_.CountFrameForFaults();
  if (IsBootloaderFrame(request)) {
    LeaveBusLocked();
    // Read after leaving, so it names this very absence. If the keyboard is replugged and
    // unplugged again before the delay ends, the number has moved on and this return is skipped.
    const uint64_t gone = generation_;
    RunAt(Clock::now() + std::chrono::milliseconds(bootloaderDelayMs_), [this, gone] {
      if (generation_ == gone) ReturnToBusLocked();
    });
    return;
  }
  Answer(request, unplugAfterReply, faultsArmed);
}

void SimKeyboard::Answer(const Frame& request, bool unplugAfterReply, bool faultsArmed) {
  std::optional<Frame> reply;
  // A forced status bypasses the firmware, so nothing is stored. While faults are held back, the
  // plan is not asked and no planned fault is used up.
  if (const auto forced = faultsArmed ? plan_.TakeForcedStatus() : std::nullopt) {
    ++stats_.statusesForced;
    reply = StatusReply(request, *forced);
  } else {
    const uint64_t unbracketedBefore = firmware_.UnbracketedWrites();
    const FirmwareOutcome outcome = firmware_.Handle(request);
    // Adds only the increase, because ResetStats clears stats_ but not the firmware's own total:
    // going from 5 to 6 adds 1.
    stats_.unbracketedWrites += firmware_.UnbracketedWrites() - unbracketedBefore;
    if (outcome.stored) PersistLocked();
    reply = outcome.reply;
  }
  // The firmware has already run, so a dropped reply does not undo a write. TakeDrop is tested
  // last, so a drop is not spent when there is no reply to lose.
  if (reply && faultsArmed && plan_.TakeDrop()) {
    ++stats_.repliesDropped;
  } else if (reply) {
    ++stats_.repliesSent;
    SendReport(kCommandInterface, std::vector<uint8_t>(reply->begin(), reply->end()),
               plan_.LatencyMs());
  }
  if (unplugAfterReply) {
    const uint64_t current = generation_;
    // Scheduled no earlier than the last delivery, so the reply goes out before the keyboard
    // leaves the bus.
    RunAt(std::max(lastDeliveryAt_, Clock::now()), [this, current] {
      if (generation_ == current) LeaveBusLocked();
    });
  }
}

void SimKeyboard::SendReport(int interfaceNumber, std::vector<uint8_t> report, int delayMs) {
  // Keeps reports in order when the latency is lowered: if one is due at 100 ms and another is
  // sent at 20 ms with no delay, the second also waits until 100 ms.
  const auto when = std::max(Clock::now() + std::chrono::milliseconds(delayMs), lastDeliveryAt_);
  lastDeliveryAt_ = when;
  const uint64_t current = generation_;
  RunAt(when, [this, interfaceNumber, report = std::move(report), current] {
    DeliverNow(interfaceNumber, report, current);
  });
}

void SimKeyboard::RunAt(Clock::time_point when, std::function<void()> action) {
  // Runs inline, under the caller's lock, only when nothing is queued or running; otherwise the
  // action would overtake earlier ones.
  if (when <= Clock::now() && delayed_.Idle()) {
    action();
    return;
  }
  delayed_.Post(when, [this, action = std::move(action)] {
    std::lock_guard lock(mutex_);
    action();
  });
}

void SimKeyboard::DeliverNow(int interfaceNumber, std::span<const uint8_t> report,
                             uint64_t generation) {
  // Discards a report whose keyboard has left since it was scheduled, even if it has come back in
  // the meantime.
  if (!present_ || generation_ != generation) return;
  std::erase_if(sinks_, [](const std::weak_ptr<InputSink>& sink) { return sink.expired(); });
  for (const auto& weak : sinks_) {
    // Sinks run while mutex_ is held, so other calls on the keyboard wait until DeliverInput
    // returns.
    if (auto sink = weak.lock()) sink->DeliverInput(interfaceNumber, report);
  }
}

void SimKeyboard::LeaveBusLocked() {
  // A second departure in a row changes nothing, so generation_ and the unplug count rise once per
  // absence.
  if (!present_) return;
  present_ = false;
  ++generation_;
  ++stats_.unplugs;
  NotifyPresenceLocked();
}

// Leaves generation_ as it is, because the departure has already made older work stale.
void SimKeyboard::ReturnToBusLocked() {
  if (present_) return;
  present_ = true;
  NotifyPresenceLocked();
}

void SimKeyboard::NotifyPresenceLocked() {
  for (const auto& weak : sinks_) {
    if (auto sink = weak.lock()) sink->PresenceChanged(present_, generation_);
  }
}

void SimKeyboard::PersistLocked() {
  if (!stateFile_) return;
  std::string error = stateFile_->Save(storage_);
  // Warns only when the error text changes, so a failure that repeats is reported once. A
  // successful save clears the text, and the next failure warns again.
  if (!error.empty() && error != stats_.lastSaveError && warn_) warn_(error);
  stats_.lastSaveError = std::move(error);
}

void SimKeyboard::DropReplies(int count) {
  std::lock_guard lock(mutex_);
  plan_.DropReplies(count);
}

void SimKeyboard::ForceStatus(uint8_t status, int count) {
  std::lock_guard lock(mutex_);
  plan_.ForceStatus(status, count);
}

void SimKeyboard::SetLatencyMs(int ms) {
  std::lock_guard lock(mutex_);
  plan_.SetLatencyMs(ms);
}

void SimKeyboard::UnplugAfterFrames(int count) {
  std::lock_guard lock(mutex_);
  plan_.UnplugAfterFrames(count);
}

void SimKeyboard::HoldFaultsForFrames(int count) {
  std::lock_guard lock(mutex_);
  plan_.HoldFaultsForFrames(count);
}

void SimKeyboard::SetBootloaderDelayMs(int ms) {
  std::lock_guard lock(mutex_);
  // A negative delay is treated as zero.
  bootloaderDelayMs_ = std::max(ms, 0);
}

void SimKeyboard::ClearFaults() {
  std::lock_guard lock(mutex_);
  // Covers the fault plan only: the bootloader delay stays, and replies already scheduled still go
  // out.
  plan_.Clear();
}

void SimKeyboard::Unplug() {
  std::lock_guard lock(mutex_);
  LeaveBusLocked();
}

void SimKeyboard::Replug() {
  std::lock_guard lock(mutex_);
  ReturnToBusLocked();
}

bool SimKeyboard::SwitchProfile(int profile) {
  std::lock_guard lock(mutex_);
  // A refused profile is neither saved nor announced to the host.
  if (!storage_.SetActiveProfile(profile)) return false;
  PersistLocked();
  SendConsumerLocked(kUsageProfileChanged);
  return true;
}

void SimKeyboard::SendConsumerUsage(uint16_t usage) {
  std::lock_guard lock(mutex_);
  SendConsumerLocked(usage);
}

// Sends the usage, low byte first, and then a zero usage as the release: 0x1234 goes out as 0x34,
// 0x12. The pair counts as one consumer report.
void SimKeyboard::SendConsumerLocked(uint16_t usage) {
  ++stats_.consumerReports;
  SendReport(kCommandInterface,
             {kConsumerReportId, platform::LowByte(usage), platform::HighByte(usage)}, 0);
  SendReport(kCommandInterface, {kConsumerReportId, 0, 0}, 0);
}

SimStats SimKeyboard::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

std::vector<Frame> SimKeyboard::LastFrames() const {
  std::lock_guard lock(mutex_);
  return {log_.Frames().begin(), log_.Frames().end()};
}

void SimKeyboard::ResetStats() {
  std::lock_guard lock(mutex_);
  // Kept across the reset because it describes the current save state, and PersistLocked compares
  // against it before warning.
  const std::string saveError = stats_.lastSaveError;
  stats_ = SimStats{};
  stats_.lastSaveError = saveError;
  log_.Clear();
}

SimStorage SimKeyboard::Storage() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, which later frames do not alter.
  return storage_;
}

}  // namespace vardex::kbsim
