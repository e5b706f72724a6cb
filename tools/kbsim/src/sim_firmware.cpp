/*
 * Carries out the command reports sent to the simulated keyboard and builds the sealed replies.
 * Handle filters the report and checks its checksum, Execute chooses by command byte, and
 * ReadArea, WriteArea and WriteDeviceBlock work on the storage and return the status for the
 * reply. The bracket state lasts across reports and serves to count writes made outside
 * BeginConfig and EndConfig. The outcome tells the caller whether to send a reply, save the
 * storage or enter the bootloader.
 */
#include "kbsim/sim_firmware.h"

#include <algorithm>

#include "platform/le_bytes.h"

namespace vardex::kbsim {

using platform::ReadLeU16;
namespace {

// Ties a command byte to the storage area it works on and the direction. The default key map has a
// read row only, so no command in the table writes it.
struct AreaCommand {
  SimCommand command;
  SimArea area;
  bool write;
};

constexpr AreaCommand kAreaCommands[] = {
    {SimCommand::ReadDeviceBlock, SimArea::DeviceBlock, false},
    {SimCommand::WriteDeviceBlock, SimArea::DeviceBlock, true},
    {SimCommand::ReadParams, SimArea::Params, false},
    {SimCommand::WriteParams, SimArea::Params, true},
    {SimCommand::ReadKeyMap, SimArea::KeyMaps, false},
    {SimCommand::WriteKeyMap, SimArea::KeyMaps, true},
    {SimCommand::ReadMacroArea, SimArea::MacroArea, false},
    {SimCommand::WriteMacroArea, SimArea::MacroArea, true},
    {SimCommand::ReadDefaultKeyMap, SimArea::DefaultKeyMap, false},
    {SimCommand::ReadKeyColours, SimArea::Colours, false},
    {SimCommand::WriteKeyColours, SimArea::Colours, true},
};

const AreaCommand* FindAreaCommand(uint8_t command) {
  for (const AreaCommand& entry : kAreaCommands) {
    if (static_cast<uint8_t>(entry.command) == command) return &entry;
  }
  return nullptr;
}

// Commands that are acknowledged without touching a storage area; of these, only BeginConfig and
// EndConfig change any state.
bool IsPlainCommand(uint8_t command) {
  switch (static_cast<SimCommand>(command)) {
    case SimCommand::BeginConfig:
    case SimCommand::EndConfig:
    case SimCommand::Command11:
    case SimCommand::Command12:
    case SimCommand::Command14: return true;
    default: return false;
  }
}

// Pads a short report with zeros and cuts a long one, so later code can index the whole frame.
Frame CopyIntoFrame(std::span<const uint8_t> report) {
  Frame frame{};
  std::copy_n(report.begin(), std::min(report.size(), kFrameSize), frame.begin());
  return frame;
}

uint16_t OffsetOf(const Frame& frame) { return ReadLeU16(frame, kFrameOffset); }

}  // namespace

FirmwareOutcome SimFirmware::Handle(std::span<const uint8_t> report) {
  FirmwareOutcome outcome;
  if (report.empty() || report[kFrameReportId] != kCommandReportId) return outcome;
  const Frame request = CopyIntoFrame(report);
  // Decided before the checksum comparison below, and such a frame gets no reply.
  if (IsBootloaderFrame(request)) {
    outcome.enterBootloader = true;
    return outcome;
  }
  Frame reply{};
  reply[kFrameReportId] = kCommandReportId;
  // The bytes from the command up to the status are echoed, so the reply carries the command,
  // length and offset it answers.
  std::copy_n(request.begin() + kFrameCommand, kFrameStatus - kFrameCommand,
              reply.begin() + kFrameCommand);
  // On a checksum mismatch Execute is not called, so neither the storage nor the bracket state
  // changes.
  reply[kFrameStatus] =
      ChecksumMatches(request) ? Execute(request, reply, outcome.stored) : kStatusError;
  // Sealed last, since Execute may have filled in payload bytes that the checksum has to cover.
  SealFrame(reply);
  outcome.reply = reply;
  return outcome;
}

uint8_t SimFirmware::Execute(const Frame& request, Frame& reply, bool& stored) {
  const uint8_t command = request[kFrameCommand];
  if (IsPlainCommand(command)) {
    if (command == static_cast<uint8_t>(SimCommand::BeginConfig)) insideBracket_ = true;
    if (command == static_cast<uint8_t>(SimCommand::EndConfig)) insideBracket_ = false;
    return kStatusOk;
  }
  const AreaCommand* entry = FindAreaCommand(command);
  if (entry == nullptr) return kStatusError;
  // Checked for reads and writes alike; for writes it also keeps the copy from running past the
  // payload of the request.
  if (request[kFrameLength] > kFramePayloadSize) return kStatusOutOfRange;
  if (!entry->write) return ReadArea(entry->area, request, reply);

  const uint8_t status = entry->command == SimCommand::WriteDeviceBlock
                             ? WriteDeviceBlock(request)
                             : WriteArea(entry->area, request);
  if (status == kStatusOk) {
    stored = true;
    // A write outside the bracket is still carried out and only counted. Device block writes are
    // exempt from the count.
    if (!insideBracket_ && entry->command != SimCommand::WriteDeviceBlock) ++unbracketedWrites_;
  }
  return status;
}

uint8_t SimFirmware::ReadArea(SimArea which, const Frame& request, Frame& reply) const {
  const auto area = storage_.Area(which);
  const size_t offset = OffsetOf(request);
  if (offset >= area.size()) return kStatusOutOfRange;
  // Fills the payload as far as the area reaches, whatever length was requested; the remainder of
  // the reply stays zero.
  const size_t count = std::min(kFramePayloadSize, area.size() - offset);
  std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(offset), count,
              reply.begin() + kFramePayload);
  return kStatusOk;
}

uint8_t SimFirmware::WriteArea(SimArea which, const Frame& request) {
  auto area = storage_.Area(which);
  const size_t offset = OffsetOf(request);
  const size_t length = request[kFrameLength];
  // The first test keeps the subtraction from wrapping. In an area of 100 bytes at offset 98, a
  // length of 2 passes and 3 is refused without a partial write.
  if (offset >= area.size() || length > area.size() - offset) return kStatusOutOfRange;
  std::copy_n(request.begin() + kFramePayload, length,
              area.begin() + static_cast<std::ptrdiff_t>(offset));
  return kStatusOk;
}

uint8_t SimFirmware::WriteDeviceBlock(const Frame& request) {
  const size_t offset = OffsetOf(request);
  const size_t length = request[kFrameLength];
  if (offset >= kDeviceBlockSize || length > kDeviceBlockSize - offset) return kStatusOutOfRange;
  // Only the active profile byte has an effect. A write that misses it is accepted without
  // changing anything, and Execute still reports it as stored.
  if (offset > kBlockActiveProfile || offset + length <= kBlockActiveProfile) return kStatusOk;
  // A write that starts one byte before the profile byte finds the new profile in payload byte 1.
  const uint8_t profile = request[kFramePayload + (kBlockActiveProfile - offset)];
  return storage_.SetActiveProfile(profile) ? kStatusOk : kStatusOutOfRange;
}

}  // namespace vardex::kbsim
