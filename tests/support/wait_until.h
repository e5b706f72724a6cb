// Waits with a deadline for a condition another thread makes true. Tests assert the result, so a
// condition that never comes fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <thread>

namespace vardex::testing {

template <typename Condition>
bool WaitUntil(Condition condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vardex::testing
