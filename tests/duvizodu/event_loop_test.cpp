// The companion's event loop and the queue that hands it the watch's announcements: woken by
// ready descriptors and due times, never early and never in a spin; announcements arrive in
// their order and leave nothing readable behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "duvizodu/announcement_queue.h"
#include "duvizodu/event_loop.h"

namespace vardex::duvizodu {
namespace {

using namespace std::chrono_literals;

TEST(PollTimeoutMs, RoundsUpSoThatNoWakeUpComesEarly) {
  const LoopClock::time_point now = LoopClock::now();
  struct Case {
    std::optional<LoopClock::duration> after;
    int timeoutMs;
  };
  const std::vector<Case> cases{
      {std::nullopt, -1}, {-5ms, 0}, {0ms, 0}, {1us, 1}, {1ms, 1}, {1001us, 2}, {2s, 2000},
  };
  for (const Case& c : cases) {
    const auto due = c.after ? std::optional(now + *c.after) : std::nullopt;
    EXPECT_EQ(PollTimeoutMs(due, now), c.timeoutMs)
        << (c.after ? std::chrono::duration_cast<std::chrono::microseconds>(*c.after).count() : -1)
        << " us";
  }
}

TEST(EventLoop, RunsReadyAndDueSourcesWithoutSpinningUntilQuit) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EventLoop loop;
  std::vector<std::string> ran;
  int waits = 0;
  loop.AddReadable(pipeFds[0], [&] {
    char byte = 0;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ran.push_back("readable");
  });
  std::optional<LoopClock::time_point> due = LoopClock::now() + 30ms;
  loop.Add(
      [&] {
        ++waits;
        return LoopWait{-1, 0, due};
      },
      [&] {
        EXPECT_GE(LoopClock::now(), *due);
        due.reset();
        ran.push_back("due");
        loop.Quit();
      });
  // Ends a loop that would never wake for the first due time.
  const LoopClock::time_point limit = LoopClock::now() + 5s;
  loop.Add(
      [&] {
        return LoopWait{-1, 0, limit};
      },
      [&] {
        ran.push_back("limit");
        loop.Quit();
      });
  ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);

  EXPECT_TRUE(loop.Run());
  EXPECT_EQ(ran, (std::vector<std::string>{"readable", "due"}));
  // One wait that found the pipe, one that slept until the due time (and perhaps one more after
  // a wake-up a hair early): a loop in a spin asks hundreds of times.
  EXPECT_LE(waits, 3);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

bool Readable(int fd) {
  pollfd polled{fd, POLLIN, 0};
  return ::poll(&polled, 1, 0) == 1;
}

TEST(AnnouncementQueue, HandsOverEveryAnnouncementInOrderAndIsQuietOnceTaken) {
  AnnouncementQueue queue;
  ASSERT_TRUE(queue.Valid());
  EXPECT_FALSE(Readable(queue.Fd()));
  constexpr int kCount = 500;
  std::thread watch([&] {
    for (int i = 0; i < kCount; ++i) {
      queue.Announce(Announcement{KeyboardEvent::ProfileSwitched, i});
    }
  });
  std::vector<int> profiles;
  while (profiles.size() < static_cast<size_t>(kCount)) {
    pollfd polled{queue.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&polled, 1, 5000), 1) << "woken after " << profiles.size();
    for (const Announcement& a : queue.Take()) profiles.push_back(a.profile);
  }
  watch.join();
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(profiles[static_cast<size_t>(i)], i);
  // The last signal may have come after the last take: one more take finds nothing and leaves
  // nothing readable (which would keep the loop spinning).
  EXPECT_TRUE(queue.Take().empty());
  EXPECT_FALSE(Readable(queue.Fd()));
  queue.Announce(Announcement{});
  EXPECT_TRUE(Readable(queue.Fd()));
}

}  // namespace
}  // namespace vardex::duvizodu
