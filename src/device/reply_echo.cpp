/*
 * Matches a reply to its request by the command byte first, then by the length and offset bytes
 * unless the model is known not to echo them. What a model does is kept in models_, which Answers
 * fills and HeaderOf reads.
 */
#include "device/reply_echo.h"

#include <algorithm>

#include "device/command_frame.h"

namespace vardex::device {
namespace {

// The device-block read: command 3, length 44, offset 0, the same from every program.
constexpr uint8_t kLearningCommand = 3;
constexpr uint8_t kLearningLength = 44;

// Compares first to last inclusive, hence the + 1. Both spans must reach past last, since nothing
// here checks bounds.
bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t first, size_t last) {
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(first),
                    a.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                    b.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

ReplyEcho::Header ReplyEcho::HeaderOf(uint32_t model) const {
  const auto found = models_.find(model);
  return found == models_.end() ? Header::Unknown : found->second;
}

bool ReplyEcho::Answers(uint32_t model, std::span<const uint8_t> request,
                        std::span<const uint8_t> reply) {
  // A report too short to carry a header answers nothing.
  if (request.size() <= frame::kStatus || reply.size() <= frame::kStatus) return false;
  if (reply[frame::kCommand] != request[frame::kCommand]) return false;
  const bool headerMatches = SameBytes(request, reply, frame::kLength, frame::kOffsetHigh);
  Header header = HeaderOf(model);
  if (header == Header::Unknown && request[frame::kCommand] == kLearningCommand &&
      request[frame::kLength] == kLearningLength && request[frame::kOffsetLow] == 0 &&
      request[frame::kOffsetHigh] == 0) {
    // The verdict already counts for this reply: an unknown model whose bytes differ becomes
    // CommandOnly and the reply is accepted.
    header = headerMatches ? Header::Echoed : Header::CommandOnly;
    models_[model] = header;
  }
  // Unknown and Echoed both need the full header match.
  return header == Header::CommandOnly || headerMatches;
}

}  // namespace vardex::device
