// Tells the reply to a request from every other input report on the command channel: a late
// reply to an earlier attempt or chunk, another thread's, another program's (every reader of the
// interface gets a copy of every reply).
//
// A reply answers a request only when its command byte (byte 3) equals the request's, and, on a
// model that echoes the rest of the request header, its length and offset (bytes 4 to 6) too.
// Whether a model echoes the header is learned once per model from a reply to the device-block
// read: every program sends that request with the same header (length 44, offset 0), so any
// reply carrying its command byte answers a request equal to this one, and its bytes 4 to 6 show
// how the model fills them. No other reply teaches anything, and until a model has taught, the
// whole header must match. A report that does not answer is dropped; the caller reads on, and
// retries the request when its read time ends.
//
// Not thread-safe: the command lock guards it.
#pragma once

#include <cstdint>
#include <map>
#include <span>

namespace vardex::device {

class ReplyEcho {
 public:
  enum class Header {
    Unknown,      // nothing learned yet: command, length and offset must all match
    Echoed,       // the model echoes command, length and offset
    CommandOnly,  // the model echoes the command byte only
  };

  // A model: vendor id in the high 16 bits, product id in the low 16 bits.
  static uint32_t ModelKey(uint16_t vendorId, uint16_t productId) {
    return (static_cast<uint32_t>(vendorId) << 16) | productId;
  }

  // True when reply answers request on a keyboard of model. May learn the model's header echo.
  bool Answers(uint32_t model, std::span<const uint8_t> request, std::span<const uint8_t> reply);
  Header HeaderOf(uint32_t model) const;

 private:
  std::map<uint32_t, Header> models_;
};

}  // namespace vardex::device
