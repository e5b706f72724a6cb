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
#include "device/keyboard_hold.h"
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
  if (ReadKeyMap(link, image, profile) != DeviceResult::Ok) {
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
    for (uint32_t p = 0; p < 3; ++p)
      ASSERT_EQ(WriteKeyMap(link_, KeyMapPattern(p), p), DeviceResult::Ok);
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
    const DeviceResult blockResult = ReadDeviceBlock(link_, block);
    EXPECT_EQ(tally.wrong, 0) << "latency " << latencyMs;
    if (blockResult == DeviceResult::Ok) {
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

// A reply answers only its own request: the command byte always, and the length and offset
// unless the model has shown, in a reply to the device-block read (whose header every program
// sends alike), that it does not echo them. No other reply teaches anything.
TEST(ReplyEchoTest, AReplyAnswersOnlyTheRequestItEchoes) {
  const FrameBytes chunk = MakeRequest(kCmdReadKeyMap, 56, 112);
  const FrameBytes block = MakeRequest(kCmdReadDeviceBlock, 44, 0);
  const FrameBytes lighting = MakeRequest(kCmdReadParams, 56, 42);
  const FrameBytes earlierChunk = MakeRequest(kCmdReadKeyMap, 56, 56);
  // Echoes only the command byte, zeros after it.
  const auto bare = [](const FrameBytes& request) {
    FrameBytes reply{};
    reply[frame::kReportId] = kCommandReportId;
    reply[frame::kCommand] = request[frame::kCommand];
    return reply;
  };
  constexpr uint32_t kModel = 0x320F5000;
  constexpr uint32_t kOther = 0x0C455004;

  struct Case {
    const char* what;
    const FrameBytes& request;
    FrameBytes reply;
    bool answers;
    ReplyEcho::Header learned;
  };
  const Case cases[] = {
      // Nothing learned: the whole header must match; another command never answers.
      {"own reply", chunk, chunk, true, ReplyEcho::Header::Unknown},
      {"an earlier chunk's late reply", chunk, earlierChunk, false, ReplyEcho::Header::Unknown},
      {"another program's lighting reply", chunk, lighting, false, ReplyEcho::Header::Unknown},
      {"a header-less reply, not yet learned", chunk, bare(chunk), false,
       ReplyEcho::Header::Unknown},
      // A lighting reply to the device-block read teaches nothing.
      {"lighting reply to the block read", block, lighting, false, ReplyEcho::Header::Unknown},
      // The device-block reply echoing its header: the model echoes it, for good.
      {"block reply with header", block, block, true, ReplyEcho::Header::Echoed},
      {"header-less block reply afterwards", block, bare(block), false, ReplyEcho::Header::Echoed},
      {"late chunk once learned", chunk, earlierChunk, false, ReplyEcho::Header::Echoed},
  };
  ReplyEcho echo;
  for (const Case& c : cases) {
    EXPECT_EQ(echo.Answers(kModel, c.request, c.reply), c.answers) << c.what;
    EXPECT_EQ(echo.HeaderOf(kModel), c.learned) << c.what;
  }

  // Another model that fills bytes 4..6 with zeros: learned from its block reply, after which
  // the command byte decides, and still only the command byte of the same request.
  EXPECT_EQ(echo.HeaderOf(kOther), ReplyEcho::Header::Unknown);
  EXPECT_TRUE(echo.Answers(kOther, block, bare(block)));
  EXPECT_EQ(echo.HeaderOf(kOther), ReplyEcho::Header::CommandOnly);
  EXPECT_TRUE(echo.Answers(kOther, chunk, bare(chunk)));
  EXPECT_FALSE(echo.Answers(kOther, chunk, bare(lighting)));
  EXPECT_FALSE(echo.Answers(kOther, chunk, FrameBytes{}));
  // A report too short to carry a header answers nothing.
  EXPECT_FALSE(echo.Answers(kModel, chunk, std::span<const uint8_t>(chunk).first(5)));
}

// Programs on one keyboard: links, each with its own connection to the keyboard on the virtual
// bus, so only the device's exchange lock and the reply rule keep them apart. The keyboard gives
// every connection a copy of every reply.
class TwoProgramsTest : public ::testing::Test {
 protected:
  static constexpr size_t kPrograms = 4;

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
      ASSERT_EQ(WriteKeyMap(*links_[0], KeyMapPattern(p), p), DeviceResult::Ok);
    }
  }
  void TearDown() override {
    for (auto& link : links_) link.reset();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(bus_, ec);
  }

  std::filesystem::path bus_;
  std::shared_ptr<kbsim::SimKeyboard> keyboard_;
  std::unique_ptr<kbsim::VhidServer> server_;
  std::unique_ptr<DeviceLink> links_[kPrograms];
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

// A slow keyboard and a second program reading lighting and the device block in a loop: the
// late replies of both programs arrive during the other's reads, and none of them may pass for
// the answer to a key map or default key map chunk (the reads succeed or fail, never go wrong).
TEST_F(TwoProgramsTest, AnotherProgramsLateRepliesNeverAnswerARead) {
  std::vector<uint8_t> expectedDefaults(kImage);
  ASSERT_EQ(ReadDefaultKeyMap(*links_[0], expectedDefaults), DeviceResult::Ok);
  std::array<uint8_t, kDeviceBlockSize> storedBlock{};
  ASSERT_EQ(ReadDeviceBlock(*links_[0], storedBlock), DeviceResult::Ok);
  for (auto& link : links_) link->readTimeoutMs = 30;
  keyboard_->SetLatencyMs(35);  // later than every read time-out: each answer comes late
  std::atomic<bool> stop{false};
  std::atomic<int> wrongBlocks{0};
  std::thread lighting([&] {
    std::array<uint8_t, kParamsReplySize> params{};
    std::array<uint8_t, kDeviceBlockSize> block{};
    while (!stop) {
      ReadParams(*links_[1], params, 42, 0);
      if (ReadDeviceBlock(*links_[1], block) == DeviceResult::Ok &&
          !std::equal(block.begin(), block.end(), storedBlock.begin())) {
        ++wrongBlocks;
      }
    }
  });
  Tally tally;
  int wrongDefaults = 0;
  int rightDefaults = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<uint8_t> image(kImage, 0xEE);
    if (ReadDefaultKeyMap(*links_[0], image) == DeviceResult::Ok) {
      ++(image == expectedDefaults ? rightDefaults : wrongDefaults);
    }
    ReadAndCheck(*links_[0], static_cast<uint32_t>(round), tally);
  }
  stop = true;
  lighting.join();
  EXPECT_EQ(wrongDefaults, 0);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_EQ(wrongBlocks, 0);
  // A late answer arrives during its own request's next attempt and is taken there.
  EXPECT_EQ(rightDefaults, 3);
  EXPECT_EQ(tally.right, 3);
  keyboard_->SetLatencyMs(0);
  ASSERT_TRUE(testing::WaitUntil([&] { return keyboard_->Idle(); }));
}

// Four programs change different bytes of one key map at once, each with a read, a change and a
// write, while a fifth keeps exchanging: with the keyboard held across each read-change-write, no
// change is lost, and every program gets its turn.
TEST_F(TwoProgramsTest, ReadChangeWritesUnderAHoldLoseNothing) {
  constexpr int kRounds = 8;
  const std::vector<uint8_t> before = KeyMapPattern(0);
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    std::array<uint8_t, kDeviceBlockSize> block{};
    auto& link = *links_[kPrograms - 1];
    while (!stop) ReadDeviceBlock(link, block);
  });
  std::atomic<int> notHeld{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (size_t t = 0; t + 1 < kPrograms; ++t) {
    writers.emplace_back([&, t] {
      DeviceLink& link = *links_[t];
      link.holdWaitMs = 20000;
      for (int round = 0; round < kRounds; ++round) {
        const KeyboardHold hold(link);
        if (!hold) {
          ++notHeld;
          continue;
        }
        std::vector<uint8_t> image(kImage);
        if (ReadKeyMap(link, image, 0) != DeviceResult::Ok) {
          ++failed;
          continue;
        }
        std::this_thread::sleep_for(2ms);  // the "change": others would read meanwhile
        ++image[t];
        if (WriteKeyMap(link, image, 0) != DeviceResult::Ok) ++failed;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  stop = true;
  busy.join();
  EXPECT_EQ(notHeld, 0);
  EXPECT_EQ(failed, 0);
  std::vector<uint8_t> stored(kImage);
  ASSERT_EQ(ReadKeyMap(*links_[0], stored, 0), DeviceResult::Ok);
  for (size_t t = 0; t + 1 < kPrograms; ++t) {
    EXPECT_EQ(stored[t], static_cast<uint8_t>(before[t] + kRounds)) << "program " << t;
  }
  EXPECT_EQ(stored[kPrograms], before[kPrograms]);
}

// Within one program: the holder may hold again (nested), another thread of the program still
// exchanges while the keyboard is held but waits to hold it itself, and another program waits
// for the outer hold to end.
TEST_F(TwoProgramsTest, AHoldIsTheProgramsNestsAndEndsWithItsOutermostScope) {
  DeviceLink& mine = *links_[0];
  DeviceLink& other = *links_[1];
  other.exchangeLockWaitMs = 30;
  mine.holdWaitMs = 30;
  std::array<uint8_t, kDeviceBlockSize> block{};
  {
    std::optional<KeyboardHold> outer(std::in_place, mine);
    ASSERT_TRUE(*outer);
    {
      const KeyboardHold inner(mine);
      EXPECT_TRUE(inner);
      EXPECT_EQ(ReadDeviceBlock(mine, block), DeviceResult::Ok);
    }
    EXPECT_EQ(ReadDeviceBlock(other, block), DeviceResult::Busy);  // the inner end let nothing go
    std::thread sibling([&] {
      EXPECT_EQ(ReadDeviceBlock(mine, block), DeviceResult::Ok);
      EXPECT_FALSE(KeyboardHold(mine).Taken());
    });
    sibling.join();
    EXPECT_EQ(ReadDeviceBlock(other, block),
              DeviceResult::Busy);  // the sibling let nothing go either
    outer.reset();
  }
  EXPECT_EQ(ReadDeviceBlock(other, block), DeviceResult::Ok);
}

// A hold belongs to the connection it was taken on: after the keyboard was opened anew, the
// holder's exchanges fail (its read-change-write must not finish on what it did not read),
// while the program's other threads work on the new connection.
TEST_F(TwoProgramsTest, AHoldEndsWithItsConnection) {
  DeviceLink& link = *links_[0];
  std::array<uint8_t, kDeviceBlockSize> block{};
  const KeyboardHold hold(link);
  ASSERT_TRUE(hold);
  ASSERT_TRUE(Connect(link, link.Backend()));
  EXPECT_EQ(ReadDeviceBlock(link, block), DeviceResult::NoDevice);
  std::thread other([&] { EXPECT_EQ(ReadDeviceBlock(link, block), DeviceResult::Ok); });
  other.join();
}

}  // namespace
}  // namespace vardex::device
