// The keyboard's firmware: takes one output report of the command collection and answers it,
// reading and writing the keyboard's memory (SimStorage).
//
// Rules the firmware applies to every request:
// - only reports with id 4 are requests; anything else is ignored (no reply);
// - a report shorter than 64 bytes is taken as if padded with zeros, a longer one is cut to 64;
// - bytes 3 and 4 both 0xEE: enter the boot loader (no checksum check, no reply);
// - a checksum that does not match, or an unknown command: reply status 0xFF, nothing changes;
// - a length above 56, an offset outside the area, or a write running past its end: reply
//   status 0xFE, nothing changes. A read may start anywhere inside the area and always returns
//   the 56 bytes from its offset, zero past the area's end (the host reads lighting records
//   with 56-byte reads at 0, 42 and 84 of the 126-byte parameter area);
// - a device block write takes only the active profile (byte 10, which must be 0..2); the rest
//   of the block describes the firmware and is not writable.
//
// Reply: byte 0 = 4, bytes 1..2 the checksum of the reply, byte 3 the command, 4 the length,
// 5..6 the offset of the request, 7 the status (0 = ok), 8..63 the data of a read (else 0).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kbsim/sim_frame.h"
#include "kbsim/sim_storage.h"

namespace vardex::kbsim {

enum class SimCommand : uint8_t {
  BeginConfig = 1,
  EndConfig = 2,
  ReadDeviceBlock = 3,
  WriteDeviceBlock = 4,
  ReadParams = 5,
  WriteParams = 6,
  ReadKeyMap = 7,
  WriteKeyMap = 8,
  ReadMacroArea = 9,
  WriteMacroArea = 10,
  Command11 = 11,
  Command12 = 12,
  Command14 = 14,
  ReadDefaultKeyMap = 15,
  ReadKeyColours = 16,
  WriteKeyColours = 17,
};

struct FirmwareOutcome {
  std::optional<Frame> reply;
  bool stored = false;           // the keyboard's memory changed
  bool enterBootloader = false;  // the boot-loader frame arrived
};

class SimFirmware {
 public:
  explicit SimFirmware(SimStorage& storage) : storage_(storage) {}

  FirmwareOutcome Handle(std::span<const uint8_t> report);

  bool InsideConfigBracket() const { return insideBracket_; }
  // Area writes (commands 6, 8, 10, 17) that arrived outside a BeginConfig/EndConfig bracket.
  // They are carried out all the same.
  uint64_t UnbracketedWrites() const { return unbracketedWrites_; }

 private:
  uint8_t Execute(const Frame& request, Frame& reply, bool& stored);
  uint8_t ReadArea(SimArea which, const Frame& request, Frame& reply) const;
  uint8_t WriteArea(SimArea which, const Frame& request);
  uint8_t WriteDeviceBlock(const Frame& request);

  SimStorage& storage_;
  bool insideBracket_ = false;
  uint64_t unbracketedWrites_ = 0;
};

}  // namespace vardex::kbsim
