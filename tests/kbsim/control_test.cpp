// Control requests of a running simulator: the grammar, its effects and the socket round trip.
#include <gtest/gtest.h>

#include "kbsim/control_channel.h"
#include "kbsim/control_protocol.h"
#include "kbsim/sim_interfaces.h"
#include "kbsim_test_support.h"

namespace vardex::kbsim {
namespace {

class RecordingSink : public InputSink {
 public:
  void DeliverInput(int, std::span<const uint8_t> report) override {
    // Copies the report, because a span does not own its bytes.
    reports.emplace_back(report.begin(), report.end());
  }
  void PresenceChanged(bool, uint64_t) override {}
  std::vector<std::vector<uint8_t>> reports;
};

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : keyboard_(std::make_shared<SimKeyboard>(kSimModel126)) {
    // sink_ already exists here: its default initializer runs before the constructor body, though
    // it is declared after keyboard_.
    keyboard_->AddSink(sink_);
  }
  std::string Run(std::string_view line) { return ExecuteControlRequest(*keyboard_, line); }
  // Sends one frame and returns the status byte of the last report it caused, or 0xAA when none
  // came back. Old reports are cleared first, so a dropped reply cannot be mistaken for an earlier
  // one. This relies on the reply arriving before HandleOutput returns.
  uint8_t Answer(const Frame& request) {
    sink_->reports.clear();
    keyboard_->HandleOutput(kCommandInterface, request);
    return sink_->reports.empty() ? 0xAA : sink_->reports.back()[kFrameStatus];
  }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
};

TEST_F(ControlTest, MalformedRequestsAreRefused) {
  for (const char* line : {"", "bogus", "profile", "profile 3", "profile -1", "consumer 0x10000",
                           "drop many", "status fd 2", "status ff", "latency x", "frames 0",
                           "unplug-after 0", "stats now", "profile 1 2"}) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Run(line).rfind("error ", 0), 0u) << line;
  }
  EXPECT_EQ(Run("help").rfind("ok ", 0), 0u);
}

TEST_F(ControlTest, ProfileSwitchAnnouncesItselfLikeTheProfileKey) {
  // An upper-case command name and a hexadecimal number are both accepted.
  EXPECT_EQ(Run("PROFILE 0x2"), "ok");
  EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 2);
  ASSERT_EQ(sink_->reports.size(), 2u);
  // The code goes out low byte first, 0x0402 for profile 2, and an all-zero report follows as the
  // release.
  EXPECT_EQ(sink_->reports[0], (std::vector<uint8_t>{3, 0x02, 0x04}));
  EXPECT_EQ(sink_->reports[1], (std::vector<uint8_t>{3, 0, 0}));
  EXPECT_EQ(Run("consumer 0x1811"), "ok");
  EXPECT_EQ(sink_->reports[2], (std::vector<uint8_t>{3, 0x11, 0x18}));
}

TEST_F(ControlTest, FaultRequestsShapeTheReplies) {
  const Frame request = BuildRequest(1, 0, 0);
  EXPECT_EQ(Run("status fe 2"), "ok");
  EXPECT_EQ(Answer(request), kStatusOutOfRange);
  EXPECT_EQ(Answer(request), kStatusOutOfRange);
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Run("drop 1"), "ok");
  EXPECT_EQ(Answer(request), 0xAA);
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Run("drop all"), "ok");
  EXPECT_EQ(Answer(request), 0xAA);
  EXPECT_EQ(Run("clear"), "ok");
  EXPECT_EQ(Answer(request), kStatusOk);
  // The counted frame is still answered; the keyboard goes away after it.
  EXPECT_EQ(Run("unplug-after 1"), "ok");
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_FALSE(keyboard_->Present());
  EXPECT_EQ(Run("replug"), "ok");
  EXPECT_TRUE(keyboard_->Present());
  const std::string stats = Run("stats");
  // Eight frames were sent: three for the forced status, two for drop 1, two for drop all and one
  // before the unplug. Two were dropped, which leaves 8 - 2 = 6 replies, the two forced ones
  // included.
  EXPECT_NE(stats.find("present=1 profile=0 frames=8 replies=6 dropped=2 forced=2"),
            std::string::npos)
      << stats;
  const std::string frames = Run("frames 2");
  // "ok" plus, for each frame, one separator and 64 bytes as 128 hex digits: 2 + 2 * 129 = 260.
  EXPECT_EQ(frames.size(), 2 + 2 * 129u);
  EXPECT_EQ(frames.substr(3, 8), "04010001");
  EXPECT_EQ(Run("reset-stats"), "ok");
  EXPECT_NE(Run("stats").find("frames=0"), std::string::npos);
}

// A fault aimed at a frame index: the frames before it are answered as usual.
TEST_F(ControlTest, HeldFaultsHitTheFrameAfterTheHold) {
  const Frame request = BuildRequest(1, 0, 0);
  // The hold is set before the fault it delays: two normal answers, one forced, then normal again.
  EXPECT_EQ(Run("faults-after 2"), "ok");
  EXPECT_EQ(Run("status ff 1"), "ok");
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Answer(request), kStatusError);
  EXPECT_EQ(Answer(request), kStatusOk);
  // A new hold counts from this request, not from the first frame: four frames have already
  // passed.
  EXPECT_EQ(Run("faults-after 1"), "ok");
  EXPECT_EQ(Run("drop 1"), "ok");
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Answer(request), 0xAA);
  EXPECT_EQ(Answer(request), kStatusOk);
  EXPECT_EQ(Run("faults-after x").rfind("error ", 0), 0u);
}

TEST_F(ControlTest, SocketRoundTrip) {
  test::TempDir dir;
  const auto path = dir.Path() / "ctl";
  {
    // The inner scope ends the server before the last checks: its destruction removes the socket
    // file, and a client then gets an error text.
    ControlServer server(keyboard_, path);
    ASSERT_EQ(server.Start(), "");
    EXPECT_EQ(SendControlRequest(path, "profile 1"), "ok");
    EXPECT_EQ(SendControlRequest(path, "nonsense").rfind("error", 0), 0u);
    EXPECT_EQ(keyboard_->Storage().ActiveProfile(), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(SendControlRequest(path, "stats").rfind("error", 0), 0u);
}

}  // namespace
}  // namespace vardex::kbsim
