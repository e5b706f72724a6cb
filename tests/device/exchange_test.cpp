// Every reply belongs to its request: late replies, a second thread on the link and a second
// program on the keyboard never feed another request's data into a command that succeeds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "device/command_frame.h"
#include "device/command_protocol.h"
#include "device/reply_echo.h"
#include "device/result_codes.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/simulated_backend.h"
#include "kbsim/vhid_server.h"
#include "platform/hid/vhid_backend.h"
#include "support/wait_until.h"

namespace vardex::device {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kImage = 512;  // key map image length of the 128-key model

// Key map p holds byte (i * 7 + p * 61 + 1) at i: every chunk of every profile differs.
std::vector<uint8_t> KeyMapPattern(uint32_t profile) {
  std::vector<uint8_t> image(kImage);
  for (size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<uint8_t>(i * 7 + profile * 61 + 1);
  }
  return image;
}

std::string PathWith(platform::HidBackend& backend, std::string_view marker) {
  for (const auto& path : backend.Enumerate().value_or(std::vector<std::string>{})) {
    if (path.find(marker) != std::string::npos) return path;
  }
  return {};
}

bool Connect(DeviceLink& link, platform::HidBackend& backend) {
  if (!link.CommandChannel().Open(PathWith(backend, "&col02"), true, true)) return false;
  link.present = true;
  link.SetModel(0x320F, 0x5000);
  return true;
}

// Counts of one reader's results.
struct Tally {
  int right = 0;
  int wrong = 0;
  int failed = 0;
};

// Reads key map `profile` and checks what a successful read brought.
void ReadAndCheck(DeviceLink& link, uint32_t profile, Tally& tally) {
  std::vector<uint8_t> image(kImage, 0xEE);
  if (ReadKeyMap(link, image, profile) != kResultOk) {
    ++tally.failed;
  } else if (image == KeyMapPattern(profile)) {
    ++tally.right;
  } else {
    ++tally.wrong;
  }
}

class SimulatedExchangeTest : public ::testing::Test {
 protected:
  SimulatedExchangeTest()
      : keyboard_(std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128)),
        backend_(std::make_shared<kbsim::SimulatedBackend>(keyboard_)),
        link_(backend_) {}

  void SetUp() override {
    ASSERT_TRUE(Connect(link_, *backend_));
    for (uint32_t p = 0; p < 3; ++p) ASSERT_EQ(WriteKeyMap(link_, KeyMapPattern(p), p), kResultOk);
  }

  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::shared_ptr<kbsim::SimulatedBackend> backend_;
  DeviceLink link_;
};

// A keyboard slower than the read time-out: the replies of earlier attempts arrive during later
// requests. Latencies relative to the 30 ms read time-out as 0, 350, 700 and 1300 ms are to 300.
TEST_F(SimulatedExchangeTest, LateRepliesGiveTheRightDataOrAFailure) {
  link_.readTimeoutMs = 30;
  for (const int latencyMs : {0, 35, 70, 130}) {
    keyboard_->SetLatencyMs(latencyMs);
    Tally tally;
    for (uint32_t p : {0u, 1u, 2u, 0u}) ReadAndCheck(link_, p, tally);
    std::array<uint8_t, kDeviceBlockSize> block{};
    const int32_t blockResult = ReadDeviceBlock(link_, block);
    EXPECT_EQ(tally.wrong, 0) << "latency " << latencyMs;
    if (blockResult == kResultOk) {
      EXPECT_EQ(block[0], keyboard_->Storage().Area(kbsim::SimArea::DeviceBlock)[0]);
      // Byte 1 of the block is never the first byte of a key map.
      EXPECT_EQ(block[1], keyboard_->Storage().Area(kbsim::SimArea::DeviceBlock)[1])
          << "latency " << latencyMs;
    }
    if (latencyMs == 0) {
      EXPECT_EQ(tally.right, 4);
    } else if (latencyMs > 4 * link_.readTimeoutMs) {
      EXPECT_EQ(tally.right, 0);  // every attempt's reply came too late
    }
    // Let the last late replies arrive and go before the next latency.
    keyboard_->SetLatencyMs(0);
    ASSERT_TRUE(testing::WaitUntil([&] { return keyboard_->Idle(); }));
  }
}

// Two threads of one program share the link: each gets only its own replies.
TEST_F(SimulatedExchangeTest, TwoThreadsOnOneLinkGetOnlyTheirOwnReplies) {
  Tally tallies[2];
  const auto until = Clock::now() + 1500ms;
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      while (Clock::now() < until) ReadAndCheck(link_, t, tallies[t]);
    });
  }
  for (auto& thread : threads) thread.join();
  for (const Tally& tally : tallies) {
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_EQ(tally.failed, 0);
    EXPECT_GT(tally.right, 0);
  }
}

// Until a connection's replies tell, a reply that does not echo its request is held; the
// keyboard's echoing reply wins over it, and when none comes the keyboard is taken for one that
// does not echo, whose replies are then taken as they come.
TEST(ReplyEchoTest, IsLearnedFromTheFirstRepliesOfAConnection) {
  using Verdict = ReplyEcho::Verdict;
  const FrameBytes request = MakeRequest(kCmdReadKeyMap, 56, 112);
  const FrameBytes other = MakeRequest(kCmdReadKeyMap, 56, 168);
  FrameBytes silent{};
  silent[frame::kReportId] = kCommandReportId;
  const FrameBytes echoed = request;

  ReplyEcho echo;
  echo.NoteRequest(1, request);
  EXPECT_EQ(echo.Judge(request, silent), Verdict::Hold);
  EXPECT_EQ(echo.Judge(request, echoed), Verdict::Take);
  EXPECT_TRUE(echo.Echoes());
  EXPECT_EQ(echo.Judge(request, silent), Verdict::Drop);  // from now on a stranger is dropped
  echo.NoteRequest(1, other);
  EXPECT_EQ(echo.Judge(other, echoed), Verdict::Drop);  // a late reply to the previous request

  // A new connection learns afresh: a keyboard that never echoes keeps working.
  echo.NoteRequest(2, request);
  EXPECT_FALSE(echo.Echoes());
  EXPECT_EQ(echo.Judge(request, silent), Verdict::Hold);
  echo.NoEchoCame();
  EXPECT_EQ(echo.Judge(request, silent), Verdict::Take);
  // ... until a late reply to a recent request shows that it does echo.
  echo.NoteRequest(2, other);
  EXPECT_EQ(echo.Judge(other, echoed), Verdict::Drop);
  EXPECT_TRUE(echo.Echoes());
}

// Two programs on one keyboard: two links, each with its own connection to the keyboard on the
// virtual bus, so only the device's exchange lock and the echo rule keep them apart. The
// keyboard gives every connection a copy of every reply.
class TwoProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vardex-xchg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    bus_ = pattern;
    keyboard_ = std::make_shared<kbsim::SimKeyboard>(kbsim::kSimModel128);
    server_ = std::make_unique<kbsim::VhidServer>(keyboard_, bus_);
    ASSERT_EQ(server_->Start(), "");
    for (auto& link : links_) {
      link = std::make_unique<DeviceLink>(std::make_shared<platform::VhidBackend>(bus_));
      ASSERT_TRUE(Connect(*link, link->Backend()));
    }
    for (uint32_t p = 0; p < 3; ++p) {
      ASSERT_EQ(WriteKeyMap(*links_[0], KeyMapPattern(p), p), kResultOk);
    }
  }
  void TearDown() override {
    links_[0].reset();
    links_[1].reset();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(bus_, ec);
  }

  std::filesystem::path bus_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::unique_ptr<kbsim::VhidServer> server_;
  std::unique_ptr<DeviceLink> links_[2];
};

TEST_F(TwoProgramsTest, EachGetsOnlyItsOwnReplies) {
  Tally tallies[2];
  const auto until = Clock::now() + 1500ms;
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      while (Clock::now() < until) ReadAndCheck(*links_[t], t, tallies[t]);
    });
  }
  for (auto& thread : threads) thread.join();
  for (const Tally& tally : tallies) {
    EXPECT_EQ(tally.wrong, 0);
    EXPECT_EQ(tally.failed, 0);
    EXPECT_GT(tally.right, 0);
  }
}

TEST_F(TwoProgramsTest, TheExchangeLockKeepsTheOtherProgramWaiting) {
  HidDevice& first = links_[0]->CommandChannel();
  HidDevice& second = links_[1]->CommandChannel();
  {
    std::optional<HidDevice::ExchangeLock> held(first.LockExchange(1000));
    ASSERT_TRUE(*held);
    EXPECT_FALSE(second.LockExchange(20));
    // The waiting program takes over as soon as the holder lets go.
    std::thread release([&] {
      std::this_thread::sleep_for(20ms);
      held.reset();
    });
    EXPECT_TRUE(second.LockExchange(5000));
    release.join();
  }
  // A cancelled channel gives up the wait at once.
  const HidDevice::ExchangeLock held = first.LockExchange(1000);
  ASSERT_TRUE(held);
  std::thread cancel([&] {
    std::this_thread::sleep_for(20ms);
    second.CancelTransfers();
  });
  const auto start = Clock::now();
  EXPECT_FALSE(second.LockExchange(10000));
  EXPECT_LT(Clock::now() - start, 5s);
  cancel.join();
}

}  // namespace
}  // namespace vardex::device
