// Tells replies to this request from replies to other requests, on keyboards that make it
// possible. Nothing relies on what a keyboard puts in reply bytes 1 to 6, but many echo bytes 3 to
// 6 of the request (command, length, offset). Once a connection's replies are seen to do that, a
// reply whose bytes 3 to 6 differ from its request's belongs to another request (a late reply,
// another thread's or another program's) and is refused. A keyboard that does not echo is never
// learned as echoing, and its replies are taken as they come.
//
// Not thread-safe: the command lock guards it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vardex::device {

class ReplyEcho {
 public:
  // Starts learning afresh when connection (HidDevice::openGeneration) differs from the last one
  // seen. Remembers the request as sent on this connection.
  void noteRequest(uint64_t connection, std::span<const uint8_t> request);
  // Whether reply may be taken as the reply to request. A reply that echoes request, or one of
  // the requests sent shortly before it on this connection, teaches that the keyboard echoes.
  bool accepts(std::span<const uint8_t> request, std::span<const uint8_t> reply);
  bool learned() const { return learned_; }

 private:
  // Bytes 3 to 6 of a frame.
  using Key = std::array<uint8_t, 4>;
  static bool keyOf(std::span<const uint8_t> frame, Key& key);
  bool sentRecently(const Key& key) const;

  // Late replies belong to the last few attempts; this many requests cover several commands.
  static constexpr size_t kRecentRequests = 32;
  uint64_t connection_ = 0;
  bool learned_ = false;
  std::array<Key, kRecentRequests> recent_{};
  size_t recentCount_ = 0;
  size_t next_ = 0;
};

}  // namespace vardex::device
