// The companion's event loop: one poll() over the descriptors its parts wait on, with the nearest
// time one of them asked to be called at as the timeout. Idle it sleeps in poll() without a
// timeout, so a companion with nothing to do never wakes.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vardex::duvizodu {

using LoopClock = std::chrono::steady_clock;

// What a source waits for at the moment.
struct LoopWait {
  int fd = -1;       // < 0: no descriptor
  short events = 0;  // poll() events of fd; hang-up and errors are always reported
  std::optional<LoopClock::time_point> due;  // when to be called whatever fd does
};

class EventLoop {
 public:
  using WaitQuery = std::function<LoopWait()>;
  using Handler = std::function<void()>;

  // A source: asked before every wait what it waits for; handler runs when its descriptor has
  // one of the events (or hung up), or when its due time has come. Sources are added before Run
  // and live as long as the loop.
  void Add(WaitQuery wait, Handler handler);
  // A descriptor that stays open as long as the loop: handler runs while it is readable, so it
  // must consume what made it readable.
  void AddReadable(int fd, Handler handler);

  // Ends Run after the handler that calls it.
  void Quit() { quit_ = true; }
  // Runs until a handler calls Quit. False when poll() itself failed (the loop cannot go on).
  bool Run();

 private:
  struct Source {
    WaitQuery wait;
    Handler handler;
  };
  std::vector<Source> sources_;
  bool quit_ = false;
};

// poll()'s timeout in milliseconds until due, rounded up so that a wake-up never comes early;
// -1 for no due time, 0 when it has passed.
int PollTimeoutMs(std::optional<LoopClock::time_point> due, LoopClock::time_point now);

}  // namespace vardex::duvizodu
