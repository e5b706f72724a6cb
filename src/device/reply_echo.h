// Tells replies to this request from replies to other requests, on keyboards that make it
// possible. Nothing relies on what a keyboard puts in reply bytes 1 to 6, but many echo bytes 3 to
// 6 of the request (command, length, offset). Once a connection's replies are seen to do that, a
// reply whose bytes 3 to 6 differ from its request's belongs to another request (a late reply,
// another thread's or another program's) and is dropped. Until the connection's first reply
// tells, a reply that does not echo is held while the read goes on: the keyboard's own, echoing
// reply may still come (a copy of another program's reply can arrive first). When none comes in
// the read time, the keyboard does not echo, and from then on its replies are taken as they come,
// as the held one is.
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
  void NoteRequest(uint64_t connection, std::span<const uint8_t> request);
  enum class Verdict {
    Take,  // the reply to request
    Drop,  // the reply to another request
    Hold,  // not known yet: keep it, read on, and take it when nothing better comes in time
  };
  // What to do with reply, read after request was written. A reply that echoes request, or one
  // of the requests sent shortly before it on this connection, teaches that the keyboard echoes.
  Verdict Judge(std::span<const uint8_t> request, std::span<const uint8_t> reply);
  // The read time ended with a held reply and no echoing one: the keyboard does not echo (until
  // a reply shows otherwise).
  void NoEchoCame();
  bool Echoes() const { return state_ == State::Echoing; }

 private:
  // Bytes 3 to 6 of a frame.
  using Key = std::array<uint8_t, 4>;
  static bool KeyOf(std::span<const uint8_t> frame, Key& key);
  bool SentRecently(const Key& key) const;

  // Late replies belong to the last few attempts; this many requests cover several commands.
  static constexpr size_t kRecentRequests = 32;
  enum class State { Unknown, Echoing, NotEchoing };
  uint64_t connection_ = 0;
  State state_ = State::Unknown;
  std::array<Key, kRecentRequests> recent_{};
  size_t recentCount_ = 0;
  size_t next_ = 0;
};

}  // namespace vardex::device
