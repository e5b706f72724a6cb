// What a backend gathers before it hands out a channel: identity, descriptor, the collection the
// path names, the access asked for, and the open descriptor (none for a presence probe).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "platform/hid/report_descriptor.h"
#include "platform/os/unique_fd.h"

namespace vardex::platform {

struct ChannelSetup {
  HidAttributes attributes;
  std::vector<uint8_t> descriptor;
  hid::TopLevelCollection collection;
  int collectionIndex = 1;  // 1-based
  bool numbered = false;    // the descriptor numbers its reports
  HidAccess access;
  os::UniqueFd fd;
  // What the exchange lock is taken on when the transport's own descriptor cannot carry it;
  // invalid: fd itself.
  os::UniqueFd exchangeLockFd;
};

// Checks that identity (FormatIdentity's text from a path) names this interface: vendor and
// product always, the interface number when the path carries one. Then parses the descriptor
// and picks the collection of "&col" (1 when absent). nullopt on any mismatch or parse error.
std::optional<ChannelSetup> PrepareChannel(std::string_view identity,
                                           const HidAttributes& attributes, int interfaceNumber,
                                           std::vector<uint8_t> descriptor, HidAccess access);

// errno values that mean the device (or the peer serving it) has gone.
bool IsRemovalError(int error);

}  // namespace vardex::platform
