// The sending side of the instance channel: one message to the instance listening on a local
// socket, waiting until it answers that the message was handled. Plain POSIX, so a second start
// can deliver its message before (or without) any GUI connection.
#pragma once

#include "platform/os/instance_message.h"

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace vardex::platform::os {

enum class Delivery {
  Handled,     // the instance answered with the expected marker
  NoListener,  // nobody accepted a connection within the connect time
  PeerGone,    // connected, but the instance closed the connection without answering
  Refused,     // the listener belongs to another user, or answered something else
  TimedOut,    // no answer within the answer limit
  Failed,      // a local error (socket path too long, write failed)
};

struct DeliveryLimits {
  // A lock holder may not be listening yet (two starts at the same moment): connecting is retried
  // this long, every connectRetryStep.
  std::chrono::milliseconds connectWindow{2000};
  std::chrono::milliseconds connectRetryStep{20};
  // The instance answers once its user-interface thread has handled the message (a question it
  // shows meanwhile runs an event loop that still handles it). One that has not answered in
  // this time is stuck, and a second start or "/Kill" must not wait on it for minutes.
  std::chrono::milliseconds answerLimit{std::chrono::seconds(10)};
};

// Sends `message` to the listener at `socketPath` and waits for the line `expectedMarker`.
Delivery DeliverInstanceMessage(const std::filesystem::path& socketPath,
                                const InstanceMessage& message, std::uint32_t expectedMarker,
                                const DeliveryLimits& limits = {});

}  // namespace vardex::platform::os
