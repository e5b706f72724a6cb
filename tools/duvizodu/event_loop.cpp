/*
 * Each round of the loop asks every source what it waits for, polls until the nearest due time,
 * then calls the handlers that are ready. The answers last one round only, so a source may change
 * its descriptor or due time between rounds.
 */
#include "duvizodu/event_loop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace vardex::duvizodu {

void EventLoop::Add(WaitQuery wait, Handler handler) {
  sources_.push_back(Source{std::move(wait), std::move(handler)});
}

void EventLoop::AddReadable(int fd, Handler handler) {
  Add([fd] { return LoopWait{fd, POLLIN, std::nullopt}; }, std::move(handler));
}

bool EventLoop::Run() {
  std::vector<pollfd> polled;
  std::vector<std::optional<LoopClock::time_point>> due;
  quit_ = false;
  while (!quit_) {
    polled.clear();
    due.clear();
    std::optional<LoopClock::time_point> nearest;
    for (const Source& source : sources_) {
      const LoopWait wait = source.wait();
      // Sources without a descriptor get an entry too: poll() skips a negative fd and leaves
      // revents 0, and index i stays the same in polled, due and sources_.
      polled.push_back(pollfd{wait.fd, wait.events, 0});
      due.push_back(wait.due);
      if (wait.due && (!nearest || *wait.due < *nearest)) nearest = wait.due;
    }
    const int n = ::poll(polled.data(), polled.size(), PollTimeoutMs(nearest, LoopClock::now()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const LoopClock::time_point now = LoopClock::now();
    for (size_t i = 0; i < polled.size() && !quit_; ++i) {
      if (polled[i].revents != 0 || (due[i] && *due[i] <= now)) sources_[i].handler();
    }
  }
  return true;
}

int PollTimeoutMs(std::optional<LoopClock::time_point> due, LoopClock::time_point now) {
  if (!due) return -1;
  if (*due <= now) return 0;
  // 1.2 ms left gives 2; rounded down, the last fraction would become 0 and the loop would spin.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
  return static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
}

}  // namespace vardex::duvizodu
