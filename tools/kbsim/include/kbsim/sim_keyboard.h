// The simulated keyboard as a device: its memory and firmware, its presence on the bus, the
// faults it is told to show, and the transports (input sinks) that carry its reports to hosts.
//
// Thread safety: every public member may be called from any thread. The keyboard calls its sinks
// with its own lock held, so a sink must never call back into the keyboard from deliverInput or
// presenceChanged.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kbsim/delayed_actions.h"
#include "kbsim/fault_plan.h"
#include "kbsim/sim_firmware.h"
#include "kbsim/sim_model.h"
#include "kbsim/sim_storage.h"
#include "kbsim/state_file.h"

namespace vardex::kbsim {

// Consumer usages the keyboard announces changes with.
inline constexpr uint16_t kUsageLightingChanged = 0x0401;
inline constexpr uint16_t kUsageProfileChanged = 0x0402;
inline constexpr uint16_t kUsageActivityEnd = 0x1810;
inline constexpr uint16_t kUsageActivity = 0x1811;

inline constexpr int kDefaultBootloaderDelayMs = 2000;

class InputSink {
 public:
  virtual ~InputSink() = default;
  // One input report on the interface (report layout: id, or 0, then the data). The bytes are
  // only valid during the call.
  virtual void DeliverInput(int interfaceNumber, std::span<const uint8_t> report) = 0;
  // The keyboard left the bus (present false) or came back with a new plug generation.
  virtual void PresenceChanged(bool present, uint64_t generation) = 0;
};

class SimKeyboard {
 public:
  explicit SimKeyboard(const SimModel& model, uint8_t macroUnits = kDefaultMacroUnits);
  ~SimKeyboard();
  SimKeyboard(const SimKeyboard&) = delete;
  SimKeyboard& operator=(const SimKeyboard&) = delete;

  const SimModel& Model() const { return model_; }
  // "kbsim-0c455004-<pid>-<n>": unique per keyboard object, so that several keyboards share a bus.
  const std::string& StemPrefix() const { return stemPrefix_; }

  // Loads the state file (when present) and saves into it after every change from now on.
  // Returns a message for a damaged or unreadable file (the keyboard then starts from its
  // factory state and the damaged file is moved aside at the first save), else empty.
  std::string UseStateFile(const std::filesystem::path& path);
  // Called with problems that do not stop the keyboard (a state file that cannot be written).
  void SetWarningHandler(std::function<void(const std::string&)> handler);

  // --- Transport side.
  void AddSink(std::weak_ptr<InputSink> sink);
  // One output report from a host on the interface (report layout: id, or 0, then data).
  void HandleOutput(int interfaceNumber, std::span<const uint8_t> report);
  bool Present() const { return present_.load(); }
  // Changes every time the keyboard leaves the bus; channels opened before are gone for good.
  uint64_t Generation() const { return generation_.load(); }

  // --- Fault injection and control. Counts: n > 0 the next n, kEveryTime all, 0 none.
  // Dropped replies: the request is carried out, the reply is lost (the host retries).
  void DropReplies(int count);
  // Forced statuses: the request is refused with status (0xFF or 0xFE) and not carried out.
  void ForceStatus(uint8_t status, int count);
  // Every reply leaves the keyboard this much later; reports keep their order.
  void SetLatencyMs(int ms);
  // Leaves the bus right after answering the count-th command frame from now; 0: never.
  void UnplugAfterFrames(int count);
  // Dropped replies and forced statuses skip the next count command frames (aims them at a frame
  // index); 0: they start with the next frame.
  void HoldFaultsForFrames(int count);
  // Time away from the bus after the boot-loader frame.
  void SetBootloaderDelayMs(int ms);
  void ClearFaults();
  // Leave the bus now (every open channel is gone for good) / come back now.
  void Unplug();
  void Replug();
  // Sets the active profile as the keyboard's profile key does, then announces it with 0x0402.
  bool SwitchProfile(int profile);
  // Sends one consumer report carrying usage, followed by the release report (usage 0).
  void SendConsumerUsage(uint16_t usage);

  // --- Inspection.
  SimStats Stats() const;
  std::vector<Frame> LastFrames() const;
  void ResetStats();
  SimStorage Storage() const;
  // True when no delayed reply or plug change is waiting.
  bool Idle() const { return delayed_.Idle(); }

 private:
  using Clock = DelayedActions::Clock;

  void Answer(const Frame& request, bool unplugAfterReply, bool faultsArmed);
  void SendReport(int interfaceNumber, std::vector<uint8_t> report, int delayMs);
  void SendConsumerLocked(uint16_t usage);
  // Runs action (with the lock held) at once when it is due and nothing waits before it, else
  // on the delayed-action thread.
  void RunAt(Clock::time_point when, std::function<void()> action);
  void DeliverNow(int interfaceNumber, std::span<const uint8_t> report, uint64_t generation);
  void LeaveBusLocked();
  void ReturnToBusLocked();
  void PersistLocked();
  void NotifyPresenceLocked();

  const SimModel model_;
  const std::string stemPrefix_;
  mutable std::mutex mutex_;
  SimStorage storage_;
  SimFirmware firmware_;
  FaultPlan plan_;
  FrameLog log_;
  SimStats stats_;
  std::optional<StateFile> stateFile_;
  std::function<void(const std::string&)> warn_;
  std::vector<std::weak_ptr<InputSink>> sinks_;
  int bootloaderDelayMs_ = kDefaultBootloaderDelayMs;
  Clock::time_point lastDeliveryAt_{};
  std::atomic<bool> present_{true};
  std::atomic<uint64_t> generation_{1};
  DelayedActions delayed_;  // last: its thread stops before the rest goes
};

}  // namespace vardex::kbsim
