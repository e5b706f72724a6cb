/*
 * Runs the keyboard's configuration commands. Each public command builds a frame, and all but the
 * boot loader command pass it through Exchange, which seals it, has Transact carry it and turns
 * the reply's status byte into a result. Large areas go through the same path, one chunk at a
 * time. Transact and SendOnly take the link's command lock first and the device's exchange lock
 * second, and keep them for that one call only, so a series of commands is not covered as a whole.
 */
#include "device/command_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "device/command_frame.h"
#include "device/result_codes.h"
#include "platform/le_bytes.h"
#include "platform/os/log.h"

namespace vardex::device {

namespace {

constexpr auto kEndConfigPause = std::chrono::milliseconds(10);

FrameBytes CopyToFrame(std::span<const uint8_t> request) {
  FrameBytes frameBytes{};
  std::copy_n(request.begin(), std::min(request.size(), kFrameSize), frameBytes.begin());
  return frameBytes;
}

// Only the two error values count as failures; any other status byte, not just 0, is Ok.
DeviceResult StatusResult(std::span<const uint8_t, kFrameSize> reply) {
  switch (reply[frame::kStatus]) {
    case kStatusErrorFF: return DeviceResult::StatusFF;
    case kStatusErrorFE: return DeviceResult::StatusFE;
    default: return DeviceResult::Ok;
  }
}

// Sends a finished request and maps the reply's status. reply receives the whole reply.
DeviceResult Exchange(DeviceLink& link, FrameBytes& request, FrameBytes& reply) {
  // Sealed here, at the last moment, because the chunk loop changes length, offset and payload of
  // the same frame between calls.
  StoreChecksum(request);
  const DeviceResult result = Transact(link, request, reply);
  if (result != DeviceResult::Ok) return result;
  return StatusResult(reply);
}

DeviceResult SimpleCommand(DeviceLink& link, uint8_t command, bool pauseFirst) {
  // The pause comes before any lock is taken, so other threads can use the link meanwhile.
  if (pauseFirst) std::this_thread::sleep_for(kEndConfigPause);
  FrameBytes request = MakeRequest(command, 0, 0);
  FrameBytes reply{};
  return Exchange(link, request, reply);
}

// Moves `total` bytes in 56-byte chunks at area offsets base + k. For a read, destination
// receives each chunk's reply data; for a write, source supplies each chunk's payload. The frame
// is built once, so padding after a shorter last chunk keeps the previous chunk's bytes.
DeviceResult ChunkedTransfer(DeviceLink& link, uint8_t command, uint32_t base, size_t total,
                             std::span<const uint8_t> source, std::span<uint8_t> destination) {
  if (total == 0) return DeviceResult::Ok;
  FrameBytes request = MakeRequest(command, 0, 0);
  FrameBytes reply{};
  for (size_t k = 0; k < total; k += kPayloadSize) {
    // A total of 130 goes out as 56, 56 and 18 bytes at base + 0, base + 56 and base + 112.
    const size_t c = (k + kPayloadSize < total) ? kPayloadSize : total - k;
    request[frame::kLength] = static_cast<uint8_t>(c);
    // The frame has 16 bits for the offset, so base + k must stay below 65536.
    SetOffset(request, static_cast<uint16_t>(base + k));
    if (!source.empty()) std::copy_n(source.begin() + k, c, request.begin() + frame::kPayload);
    const DeviceResult result = Exchange(link, request, reply);
    // The first failure ends the transfer without undoing anything: chunks already written or
    // copied stay as they are, so after an error the area or the destination may be partly new.
    if (result != DeviceResult::Ok) return result;
    if (!destination.empty()) {
      std::copy_n(reply.begin() + frame::kPayload, c, destination.begin() + k);
    }
  }
  return DeviceResult::Ok;
}

// Reads until the reply to request arrives or the read time-out ends. Every report that does
// not answer request (device/reply_echo.h) is dropped. false when no answer came; got is the
// answer's length. The caller holds the command lock.
bool ReadReplyTo(DeviceLink& link, const FrameBytes& request, std::span<uint8_t> reply,
                 size_t& got) {
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole wait. Dropped reports use up its time instead of starting it again.
  const auto deadline = Clock::now() + std::chrono::milliseconds(link.readTimeoutMs);
  HidDevice& channel = link.CommandChannel();
  const uint32_t model = channel.OpenModel();
  for (;;) {
    // Rounded up, so that 0.4 ms left still waits 1 ms rather than becoming a wait of 0. A
    // deadline already passed gives a negative number, which is raised to 0 for the read.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A short reply leaves zeros, never a previous report's bytes, behind it.
    std::fill(reply.begin(), reply.end(), 0);
    got = 0;
    if (!channel.ReadReport(reply, &got, static_cast<int>(std::max<int64_t>(left.count(), 0)))) {
      return false;
    }
    // The length is capped because taking first() of more bytes than the span has is undefined
    // behaviour.
    if (link.replyEcho.Answers(model, request, reply.first(std::min(got, reply.size())))) {
      return true;
    }
    // Without this check, a steady stream of unrelated reports could keep the loop going past the
    // deadline.
    if (Clock::now() >= deadline) return false;
  }
}

void LogTransferFailure(const HidDevice& channel, const FrameBytes& request, const char* what) {
  using platform::os::LogArea;
  using platform::os::LogLevel;
  // Leaves before any text is built when nobody would see it.
  if (!platform::os::LogEnabled(LogArea::Device, LogLevel::Info)) return;
  char command[8];
  std::snprintf(command, sizeof command, "0x%02x", request[frame::kCommand]);
  platform::os::Log(LogArea::Device, LogLevel::Info,
                    channel.DevicePath() + ": command " + command + ": " + what);
}

size_t ImageLength(const DeviceLink& link) { return static_cast<size_t>(link.imageLength.load()); }

}  // namespace

DeviceResult Transact(DeviceLink& link, std::span<const uint8_t> request, std::span<uint8_t> reply,
                      size_t* bytesRead) {
  // Cleared before the first return, so every failure reports 0 bytes.
  if (bytesRead) *bytesRead = 0;
  // Tested before the locks, so a call without a keyboard does not queue behind a running
  // exchange.
  if (!link.present) return DeviceResult::NoDevice;
  const FrameBytes frameBytes = CopyToFrame(request);
  HidDevice& channel = link.CommandChannel();
  // Both locks are held across every attempt: a reply slower than the read time-out then
  // arrives during this request's own next attempt, where it answers the same frame, instead of
  // being thrown away by another exchange.
  std::lock_guard<std::mutex> guard(link.commandLock);
  // Stays empty when the hold already covers this exchange. Being declared after guard, it is
  // released before the command lock.
  std::optional<HidDevice::ExchangeLock> deviceLock;
  switch (link.holdState.ModeFor(channel.OpenGeneration())) {
    case HoldState::ExchangeMode::AlreadyHeld: break;
    case HoldState::ExchangeMode::HolderLost: return DeviceResult::NoDevice;
    case HoldState::ExchangeMode::TakeLock: {
      // A lock that was not obtained does not say why, so the time spent waiting has to tell. With
      // a limit of 2000 ms, giving up after 300 ms means NoDevice, and after 2000 ms Busy.
      const auto waitStart = std::chrono::steady_clock::now();
      deviceLock.emplace(channel.LockExchange(link.exchangeLockWaitMs));
      if (*deviceLock || !channel.IsOpen()) break;  // without a channel the write below fails
      // A wait cut short was cancelled (the keyboard is going); one that ran out was not.
      const bool ranOut = std::chrono::steady_clock::now() - waitStart >=
                          std::chrono::milliseconds(link.exchangeLockWaitMs);
      return ranOut ? DeviceResult::Busy : DeviceResult::NoDevice;
    }
  }
  // Whatever already waits answers an earlier exchange; it must not pass for this one's reply.
  channel.DiscardPendingInput();
  // Only a missing reply leads to another attempt; a failed write ends the call at once. With 4
  // attempts of 300 ms, a silent keyboard costs about 1.2 s of reading, all of it under the locks.
  for (int attempt = 0; attempt < link.attempts; ++attempt) {
    if (!channel.WriteReport(frameBytes, nullptr, link.writeTimeoutMs)) {
      LogTransferFailure(channel, frameBytes, "the request could not be written");
      return DeviceResult::WriteFailed;
    }
    size_t got = 0;
    if (ReadReplyTo(link, frameBytes, reply, got)) {
      if (bytesRead) *bytesRead = got;
      return DeviceResult::Ok;
    }
  }
  LogTransferFailure(channel, frameBytes, "no reply came");
  return DeviceResult::NoDevice;
}

// One write, with no retry and no look at the input. Unlike Transact it has a single failure code:
// a wait for the exchange lock that ran out and a failed write both come back as NoDevice.
DeviceResult SendOnly(DeviceLink& link, std::span<const uint8_t> request) {
  if (!link.present) return DeviceResult::NoDevice;
  const FrameBytes frameBytes = CopyToFrame(request);
  HidDevice& channel = link.CommandChannel();
  std::lock_guard<std::mutex> guard(link.commandLock);
  std::optional<HidDevice::ExchangeLock> deviceLock;
  switch (link.holdState.ModeFor(channel.OpenGeneration())) {
    case HoldState::ExchangeMode::AlreadyHeld: break;
    case HoldState::ExchangeMode::HolderLost: return DeviceResult::NoDevice;
    case HoldState::ExchangeMode::TakeLock:
      deviceLock.emplace(channel.LockExchange(link.exchangeLockWaitMs));
      if (!*deviceLock && channel.IsOpen()) return DeviceResult::NoDevice;
      break;
  }
  return channel.WriteReport(frameBytes, nullptr, link.writeTimeoutMs) ? DeviceResult::Ok
                                                                       : DeviceResult::NoDevice;
}

DeviceResult BeginConfig(DeviceLink& link) { return SimpleCommand(link, kCmdBeginConfig, false); }

DeviceResult EndConfig(DeviceLink& link) { return SimpleCommand(link, kCmdEndConfig, true); }

DeviceResult SendPlainCommand(DeviceLink& link, uint8_t command) {
  return SimpleCommand(link, command, command == kCmd12);
}

// The 44 bytes fit into one payload, so no chunking is needed. The destination is touched only
// when the result is Ok.
DeviceResult ReadDeviceBlock(DeviceLink& link, std::span<uint8_t, kDeviceBlockSize> destination) {
  FrameBytes request = MakeRequest(kCmdReadDeviceBlock, kDeviceBlockSize, 0);
  FrameBytes reply{};
  const DeviceResult result = Exchange(link, request, reply);
  if (result != DeviceResult::Ok) return result;
  std::copy_n(reply.begin() + frame::kPayload, kDeviceBlockSize, destination.begin());
  return DeviceResult::Ok;
}

// The block always goes out whole, so changing one byte means supplying the other 43 as well, for
// example from an earlier ReadDeviceBlock.
DeviceResult WriteDeviceBlock(DeviceLink& link, std::span<const uint8_t, kDeviceBlockSize> source) {
  FrameBytes request = MakeRequest(kCmdWriteDeviceBlock, kDeviceBlockSize, 0);
  std::copy(source.begin(), source.end(), request.begin() + frame::kPayload);
  FrameBytes reply{};
  return Exchange(link, request, reply);
}

// length only tells the keyboard what is wanted. Bytes the reply did not bring arrive as zeros,
// since the buffer is cleared before each read.
DeviceResult ReadParams(DeviceLink& link, std::span<uint8_t, kParamsReplySize> destination,
                        uint8_t length, uint16_t offset) {
  FrameBytes request = MakeRequest(kCmdReadParams, length, offset);
  FrameBytes reply{};
  const DeviceResult result = Exchange(link, request, reply);
  if (result != DeviceResult::Ok) return result;
  std::copy_n(reply.begin() + frame::kPayload, kParamsReplySize, destination.begin());
  return DeviceResult::Ok;
}

DeviceResult WriteParams(DeviceLink& link, std::span<const uint8_t> source, uint16_t offset) {
  // One frame is all that is sent: of a 60-byte source the last 4 bytes are left out, so longer
  // data has to be split by the caller using offset.
  const size_t length = std::min(source.size(), kPayloadSize);
  FrameBytes request = MakeRequest(kCmdWriteParams, static_cast<uint8_t>(length), offset);
  std::copy_n(source.begin(), length, request.begin() + frame::kPayload);
  FrameBytes reply{};
  return Exchange(link, request, reply);
}

DeviceResult ReadParamWord(DeviceLink& link, uint16_t* value) {
  FrameBytes request = MakeRequest(kCmdReadParams, 2, 0);
  FrameBytes reply{};
  const DeviceResult result = Exchange(link, request, reply);
  if (result != DeviceResult::Ok) return result;
  // A null value still runs the full exchange and only drops the number. Payload bytes 0x34, 0x12
  // read as 0x1234.
  if (value) {
    *value = platform::ReadLeU16(reply, frame::kPayload);
  }
  return DeviceResult::Ok;
}

DeviceResult WriteParamWord(DeviceLink& link, uint16_t value) {
  FrameBytes request = MakeRequest(kCmdWriteParams, 2, 0);
  platform::WriteLeU16(request, frame::kPayload, value);
  FrameBytes reply{};
  return Exchange(link, request, reply);
}

DeviceResult ReadKeyMap(DeviceLink& link, std::span<uint8_t> destination, uint32_t profile) {
  if (profile >= kMaxProfiles) return DeviceResult::ProfileOutOfRange;
  // Loaded once, so the size check and the transfer use the same length even if another thread
  // changes it in between. Bytes of the destination beyond that length are left alone.
  const size_t length = ImageLength(link);
  if (destination.size() < length) return DeviceResult::NoDevice;
  // With a stride of 512, profile 2 would start at offset 1024.
  const uint32_t base = profile * static_cast<uint32_t>(link.profileStride.load());
  return ChunkedTransfer(link, kCmdReadKeyMap, base, length, {}, destination);
}

DeviceResult WriteKeyMap(DeviceLink& link, std::span<const uint8_t> source, uint32_t profile) {
  if (profile >= kMaxProfiles) return DeviceResult::ProfileOutOfRange;
  const size_t length = ImageLength(link);
  // A source that is too short is refused before any traffic, with the same code as a missing
  // keyboard. Of a longer one only the first length bytes are sent.
  if (source.size() < length) return DeviceResult::NoDevice;
  const uint32_t base = profile * static_cast<uint32_t>(link.profileStride.load());
  return ChunkedTransfer(link, kCmdWriteKeyMap, base, length, source, {});
}

// The span's size alone sets how much is read, from offset 0 on. An empty span sends nothing and
// gives Ok, even without a keyboard.
DeviceResult ReadMacroArea(DeviceLink& link, std::span<uint8_t> destination) {
  return ChunkedTransfer(link, kCmdReadMacroArea, 0, destination.size(), {}, destination);
}

// Always starts at offset 0, so a shorter source addresses only the beginning of the area.
DeviceResult WriteMacroArea(DeviceLink& link, std::span<const uint8_t> source) {
  return ChunkedTransfer(link, kCmdWriteMacroArea, 0, source.size(), source, {});
}

// Takes no profile: the defaults are read as a single area from offset 0.
DeviceResult ReadDefaultKeyMap(DeviceLink& link, std::span<uint8_t> destination) {
  const size_t length = ImageLength(link);
  if (destination.size() < length) return DeviceResult::NoDevice;
  return ChunkedTransfer(link, kCmdReadDefaultKeyMap, 0, length, {}, destination);
}

namespace {

// Key index x 3 + profile x 512, formed bytewise: the profile adds twice its value to the high
// byte.
uint16_t KeyColourOffset(uint16_t firstKeyIndex, uint32_t profile) {
  const uint16_t keyOffset = static_cast<uint16_t>(firstKeyIndex * 3u);
  const uint8_t low = static_cast<uint8_t>(keyOffset & 0xFF);
  // Key 100 in profile 1: 300 is 0x012C, so low is 0x2C and high is 1 + 2 = 3, giving 0x032C = 812
  // = 300 + 512.
  const uint8_t high = static_cast<uint8_t>((keyOffset >> 8) + 2u * profile);
  return static_cast<uint16_t>(low | (high << 8));
}

}  // namespace

// The profile comes from the caller here but from the link in WriteKeyColours, so reading back
// what was just written needs the link's current index.
DeviceResult ReadKeyColours(DeviceLink& link, std::span<uint8_t, kParamsReplySize> destination,
                            uint8_t length, uint16_t firstKeyIndex, uint32_t profile) {
  FrameBytes request =
      MakeRequest(kCmdReadKeyColours, length, KeyColourOffset(firstKeyIndex, profile));
  FrameBytes reply{};
  const DeviceResult result = Exchange(link, request, reply);
  if (result != DeviceResult::Ok) return result;
  std::copy_n(reply.begin() + frame::kPayload, kParamsReplySize, destination.begin());
  return DeviceResult::Ok;
}

DeviceResult WriteKeyColours(DeviceLink& link, std::span<const uint8_t> source,
                             uint16_t firstKeyIndex) {
  const size_t length = std::min(source.size(), kPayloadSize);
  // Read before the command lock is taken: a profile change while this call waits does not alter
  // the offset already chosen.
  const auto profile = static_cast<uint32_t>(link.currentProfileIndex.load());
  FrameBytes request = MakeRequest(kCmdWriteKeyColours, static_cast<uint8_t>(length),
                                   KeyColourOffset(firstKeyIndex, profile));
  std::copy_n(source.begin(), length, request.begin() + frame::kPayload);
  FrameBytes reply{};
  return Exchange(link, request, reply);
}

DeviceResult EnterBootloader(DeviceLink& link) {
  FrameBytes request{};
  request[frame::kReportId] = kCommandReportId;
  request[frame::kCommand] = kCmdEnterBootloader;
  // The length byte repeats the command number and counts nothing; the payload stays zero. Ok from
  // SendOnly means only that the frame was written, not that the keyboard has switched.
  request[frame::kLength] = kCmdEnterBootloader;
  return SendOnly(link, request);
}

}  // namespace vardex::device
