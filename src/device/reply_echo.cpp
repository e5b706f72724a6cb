#include "device/reply_echo.h"

#include <algorithm>

#include "device/command_frame.h"

namespace vardex::device {

bool ReplyEcho::KeyOf(std::span<const uint8_t> frame, Key& key) {
  if (frame.size() <= frame::kOffsetHigh) return false;
  std::copy_n(frame.begin() + frame::kCommand, key.size(), key.begin());
  return true;
}

bool ReplyEcho::SentRecently(const Key& key) const {
  return std::find(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(recentCount_),
                   key) != recent_.begin() + static_cast<std::ptrdiff_t>(recentCount_);
}

void ReplyEcho::NoteRequest(uint64_t connection, std::span<const uint8_t> request) {
  if (connection != connection_) {
    connection_ = connection;
    state_ = State::Unknown;
    recentCount_ = 0;
    next_ = 0;
  }
  Key key{};
  if (!KeyOf(request, key)) return;
  recent_[next_] = key;
  next_ = (next_ + 1) % kRecentRequests;
  recentCount_ = std::min(recentCount_ + 1, kRecentRequests);
}

ReplyEcho::Verdict ReplyEcho::Judge(std::span<const uint8_t> request,
                                    std::span<const uint8_t> reply) {
  Key wanted{};
  Key got{};
  if (KeyOf(request, wanted) && KeyOf(reply, got)) {
    if (got == wanted) {
      state_ = State::Echoing;
      return Verdict::Take;
    }
    if (SentRecently(got)) {  // a late reply to an earlier request
      state_ = State::Echoing;
      return Verdict::Drop;
    }
  }
  switch (state_) {
    case State::Echoing: return Verdict::Drop;
    case State::NotEchoing: return Verdict::Take;
    case State::Unknown: break;
  }
  return Verdict::Hold;
}

void ReplyEcho::NoEchoCame() {
  if (state_ == State::Unknown) state_ = State::NotEchoing;
}

}  // namespace vardex::device
