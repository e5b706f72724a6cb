// One HID interface of the keyboard, as the rest of the program uses it: enumeration of the
// interface paths, opening one by path, its identity and capabilities, report transfers with
// time-outs, cancellation from another thread, and unpacking of input reports.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "platform/hid/report_descriptor.h"

namespace vardex::device {

inline constexpr int kInfiniteTimeout = -1;
inline constexpr uint32_t kHidStatusSuccess = 0x110000;
inline constexpr uint32_t kHidStatusFailure = 0xC0110001;

// One parsed element of a report kind (a button capability or one usage of a value capability).
struct HidDataItem {
  bool isButton = false;
  uint16_t usagePage = 0;
  uint32_t status = kHidStatusSuccess;
  uint8_t reportId = 0;
  bool isSet = false;
  // Button part.
  uint16_t usageMin = 0;
  uint16_t usageMax = 0;
  size_t maxUsageListLength = 0;
  std::vector<uint16_t> usageList;  // room for maxUsageListLength usages
  // Value part.
  uint16_t usage = 0;
  uint32_t rawValue = 0;
  int32_t scaledValue = 0;
};

struct HidCapabilities {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  uint16_t numberLinkCollectionNodes = 0;
};

struct HidKindState {
  std::vector<uint8_t> reportBuffer;
  std::vector<HidDataItem> items;
  std::vector<platform::hid::ButtonCaps> buttonCaps;
  std::vector<platform::hid::ValueCaps> valueCaps;
};

// Called with every report written ('>') or read ('<') successfully on this device.
using ReportTrace = std::function<void(char direction, std::span<const uint8_t> report)>;

class HidDevice {
 public:
  // Holds the exchange lock of the device (HidChannel::lockExchange) while it lives; false when
  // the lock was not taken.
  class ExchangeLock {
   public:
    ExchangeLock() = default;
    explicit ExchangeLock(std::shared_ptr<platform::HidChannel> channel)
        : channel_(std::move(channel)) {}
    ~ExchangeLock() {
      if (channel_) channel_->UnlockExchange();
    }
    ExchangeLock(ExchangeLock&& other) noexcept = default;
    ExchangeLock& operator=(ExchangeLock&&) = delete;
    ExchangeLock(const ExchangeLock&) = delete;
    ExchangeLock& operator=(const ExchangeLock&) = delete;
    explicit operator bool() const { return channel_ != nullptr; }

   private:
    std::shared_ptr<platform::HidChannel> channel_;
  };

  explicit HidDevice(std::shared_ptr<platform::HidBackend> backend);
  ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  // Builds the path list anew and resets the cursor. false when the system list cannot be read.
  bool Enumerate();
  // The next path of the list, or nullptr when exhausted. Valid until the list changes.
  const std::string* NextPath();
  void FreePaths();
  size_t PathCount() const { return paths_.size(); }

  // Closes whatever was open, then opens path. A request without read and write access only
  // checks that the interface exists. false leaves the object closed.
  bool Open(const std::string& path, bool readAccess, bool writeAccess, bool exclusive = false);
  // Wakes a pending transfer (which then fails) and releases the handle; keeps the device path.
  void Close();
  bool IsOpen() const;

  bool WriteReport(std::span<const uint8_t> report, size_t* transferred, int timeoutMs);
  bool ReadReport(std::span<uint8_t> buffer, size_t* transferred, int timeoutMs);
  // Takes the exchange lock of the open interface, waiting at most timeoutMs.
  ExchangeLock LockExchange(int timeoutMs);
  // Reads and drops every input report already waiting, without waiting for more. Returns how
  // many were dropped.
  size_t DiscardPendingInput();
  // Wakes a pending transfer on the open handle and fails every later one on it; closes nothing
  // and touches no other state, so any thread may call it while another uses the device.
  void CancelTransfers();
  enum class HangupWait {
    HungUp,       // the transport reports that the device behind the open handle has gone
    Woken,        // wakeFd became readable
    TimedOut,     // neither within timeoutMs
    Unsupported,  // nothing open, or a transport that cannot report hang-up: nothing waited
    Signalled,    // the other descriptor became readable
  };
  // Sleeps until the open handle's device hangs up, wakeFd (< 0: none) becomes readable or
  // timeoutMs (< 0: for ever) ends. Holds its own reference to the handle, so a close on another
  // thread cannot pull the descriptor away mid-wait (the wait then ends at the time-out or wake).
  HangupWait WaitForHangup(int wakeFd, int timeoutMs) const;
  // The same, also ending (Signalled) when otherFd (< 0: none) becomes readable.
  HangupWait WaitForHangup(int wakeFd, int otherFd, int timeoutMs) const;
  // Changes at every successful open: tells one connection of the interface from the next.
  uint64_t OpenGeneration() const { return openGeneration_.load(); }
  // Vendor id (high 16 bits) and product id of the last successful open; any thread may ask.
  uint32_t OpenModel() const { return openModel_.load(); }
  // Fills the input data items from report (report[0] is its id). false when a value cannot be
  // read out of the report.
  bool UnpackInputReport(std::span<const uint8_t> report);
  // The usage a consumer-style report carries: the first usage of the first input item; 0 when
  // none.
  uint16_t FirstInputUsage() const;

  const platform::HidAttributes& Attributes() const { return attributes_; }
  const HidCapabilities& Capabilities() const { return caps_; }
  const HidKindState& Kind(platform::hid::ReportKind k) const {
    return kinds_[static_cast<int>(k)];
  }
  const std::string& DevicePath() const { return devicePath_; }
  int InterfaceNumber() const { return interfaceNumber_; }
  int CollectionNumber() const { return collectionNumber_; }
  bool ReadPending() const { return readPending_; }
  bool WritePending() const { return writePending_; }

  void SetTrace(ReportTrace trace) { trace_ = std::move(trace); }

 private:
  std::shared_ptr<platform::HidChannel> CurrentChannel() const;
  bool ParseCapabilities(const platform::HidChannel& channel);
  void BuildKind(platform::hid::ReportKind kind);
  void ReleaseCaps();

  std::shared_ptr<platform::HidBackend> backend_;
  std::vector<std::string> paths_;
  size_t cursor_ = 0;
  bool openForReading_ = false;
  bool openForWriting_ = false;
  bool exclusive_ = false;
  // The handle. Guarded only for the swap, so that a close on one thread never frees a channel
  // another thread is transferring on: a transfer holds its own reference for its duration.
  mutable std::mutex handleMutex_;
  std::shared_ptr<platform::HidChannel> channel_;
  std::string devicePath_;
  std::optional<platform::hid::TopLevelCollection> collection_;
  HidCapabilities caps_;
  platform::HidAttributes attributes_;
  HidKindState kinds_[3];
  int interfaceNumber_ = 0;
  int collectionNumber_ = 0;
  std::atomic<bool> readPending_{false};
  std::atomic<bool> writePending_{false};
  std::atomic<uint64_t> openGeneration_{0};
  std::atomic<uint32_t> openModel_{0};
  ReportTrace trace_;
};

}  // namespace vardex::device
