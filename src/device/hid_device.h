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
      if (channel_) channel_->unlockExchange();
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
  bool enumerate();
  // The next path of the list, or nullptr when exhausted. Valid until the list changes.
  const std::string* nextPath();
  void freePaths();
  size_t pathCount() const { return paths_.size(); }

  // Closes whatever was open, then opens path. A request without read and write access only
  // checks that the interface exists. false leaves the object closed.
  bool open(const std::string& path, bool readAccess, bool writeAccess, bool exclusive = false);
  // Wakes a pending transfer (which then fails) and releases the handle; keeps the device path.
  void close();
  bool isOpen() const;

  bool writeReport(std::span<const uint8_t> report, size_t* transferred, int timeoutMs);
  bool readReport(std::span<uint8_t> buffer, size_t* transferred, int timeoutMs);
  // Takes the exchange lock of the open interface, waiting at most timeoutMs.
  ExchangeLock lockExchange(int timeoutMs);
  // Reads and drops every input report already waiting, without waiting for more. Returns how
  // many were dropped.
  size_t discardPendingInput();
  // Wakes a pending transfer on the open handle and fails every later one on it; closes nothing
  // and touches no other state, so any thread may call it while another uses the device.
  void cancelTransfers();
  // Changes at every successful open: tells one connection of the interface from the next.
  uint64_t openGeneration() const { return openGeneration_.load(); }
  // Fills the input data items from report (report[0] is its id). false when a value cannot be
  // read out of the report.
  bool unpackInputReport(std::span<const uint8_t> report);
  // The usage a consumer-style report carries: the first usage of the first input item; 0 when
  // none.
  uint16_t firstInputUsage() const;

  const platform::HidAttributes& attributes() const { return attributes_; }
  const HidCapabilities& capabilities() const { return caps_; }
  const HidKindState& kind(platform::hid::ReportKind k) const {
    return kinds_[static_cast<int>(k)];
  }
  const std::string& devicePath() const { return devicePath_; }
  int interfaceNumber() const { return interfaceNumber_; }
  int collectionNumber() const { return collectionNumber_; }
  bool readPending() const { return readPending_; }
  bool writePending() const { return writePending_; }

  void setTrace(ReportTrace trace) { trace_ = std::move(trace); }

 private:
  std::shared_ptr<platform::HidChannel> currentChannel() const;
  bool parseCapabilities(const platform::HidChannel& channel);
  void buildKind(platform::hid::ReportKind kind);
  void releaseCaps();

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
  ReportTrace trace_;
};

}  // namespace vardex::device
