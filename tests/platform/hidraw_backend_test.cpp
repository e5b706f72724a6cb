/*
 * Runs the hidraw backend without hardware. AddNode lays out sysfs and /dev in a temporary folder,
 * and the opener passed to the backend answers an open with one end of a socket pair. What a test
 * sends into the kept end arrives at the channel's Read, and what the channel writes comes out
 * there. The first tests cover enumeration, identity and presence, the later ones timeouts,
 * cancelling, removal and blocked writes. The last two open the placeholder files instead, as they
 * are about access errors and locks.
 */
#include "platform/hid/hidraw_backend.h"

#include <fcntl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "platform/descriptor_samples.h"
#include "platform/test_support.h"
#include "support/blocked_thread.h"

namespace vardex::platform {
namespace {

namespace fs = std::filesystem;
using namespace vardex::platform::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;

// Upper bound for calls that must come back. It lies far above the timeouts under test (50 and 300
// ms), so a busy machine does not fail them.
constexpr auto kSlack = std::chrono::seconds(5);

// Tests fill this by position, so reordering the members changes what their initializers mean.
struct NodeSpec {
  std::string name;
  uint16_t bus = 0x0003;
  uint16_t vendorId = 0x0C45;
  uint16_t productId = 0x5004;
  int interfaceNumber = -1;  // -1: not below a USB interface folder
  std::vector<uint8_t> descriptor;
};

// A sysfs tree laid out as the kernel does it, a /dev folder with placeholder nodes, and an
// opener that hands out one end of a socket pair per node (the test keeps the other end).
class HidrawFixture : public ::testing::Test {
 protected:
  fs::path Sys() const { return dir_.Path() / "sys"; }
  fs::path Dev() const { return dir_.Path() / "dev"; }

  void AddNode(const NodeSpec& spec) {
    char hidName[64];
    // The running number keeps device folders distinct even when a node name is used again. The
    // first composite device becomes 0003:0C45:5004.0001.
    std::snprintf(hidName, sizeof hidName, "%04X:%04X:%04X.%04zX", spec.bus, spec.vendorId,
                  spec.productId, ++nodes_);
    fs::path parent = Sys() / "devices" / "virtual" / "misc" / "uhid";
    if (spec.interfaceNumber >= 0) {
      // All nodes with an interface number share this one USB device. bcdDevice belongs to the
      // device and lies one level above the interface's own bInterfaceNumber.
      const fs::path usbDevice = Sys() / "devices" / "pci0000:00" / "usb1" / "1-1";
      parent = usbDevice / ("1-1:1." + std::to_string(spec.interfaceNumber));
      WriteText(usbDevice / "bcdDevice", "0105\n");
      char number[8];
      // Two hex digits, as in sysfs: interface 1 is written as 01, interface 10 would be 0a.
      std::snprintf(number, sizeof number, "%02x\n", spec.interfaceNumber);
      WriteText(parent / "bInterfaceNumber", number);
    }
    const fs::path hidDevice = parent / hidName;
    char uevent[128];
    // Vendor and product are padded to eight digits here but to four in the folder name, e.g.
    // HID_ID=0003:00000C45:00005004.
    std::snprintf(uevent, sizeof uevent, "DRIVER=hid-generic\nHID_ID=%04X:%08X:%08X\nHID_NAME=x\n",
                  spec.bus, spec.vendorId, spec.productId);
    WriteText(hidDevice / "uevent", uevent);
    WriteFile(hidDevice / "report_descriptor", spec.descriptor);
    fs::create_directories(Sys() / "class" / "hidraw" / spec.name);
    // Throws if the link already exists, so a test that gives a node name to another device must
    // remove the class folder first.
    fs::create_directory_symlink(hidDevice, Sys() / "class" / "hidraw" / spec.name / "device");
    WriteText(Dev() / spec.name, "");
  }

  // The opener captures this fixture, so the backend must not be used after it. Opening a node
  // again overwrites its entries, so Peer and ChannelEnd then refer to the latest channel.
  HidrawBackend Backend() {
    return HidrawBackend(Sys(), Dev(), [this](const std::string& node, int flags) {
      lastFlags_ = flags;
      auto [ours, theirs] = SeqpacketPair();
      peers_[node] = std::move(theirs);
      // Only the number is noted, before Release gives up ownership. It is meaningful only as long
      // as the channel keeps its descriptor open.
      handedOut_[node] = ours.Get();
      return ours.Release();
    });
  }

  // The identity is not compared with the node, which lets tests build paths that do not fit.
  std::string Path(const std::string& name, const std::string& identity) const {
    return "hidraw:" + (Dev() / name).string() + "?" + identity;
  }

  // Throws if the node was never opened through the opener of Backend().
  int Peer(const std::string& name) { return peers_.at((Dev() / name).string()).Get(); }
  // The channel's own end: filling it from here stands in for a device that takes nothing.
  int ChannelEnd(const std::string& name) { return handedOut_.at((Dev() / name).string()); }
  // Dropping the test's end is what the channel sees as the device going away.
  void HangUp(const std::string& name) { peers_.at((Dev() / name).string()).Reset(); }

  TempDir dir_;
  size_t nodes_ = 0;
  int lastFlags_ = 0;
  std::map<std::string, os::UniqueFd> peers_;
  std::map<std::string, int> handedOut_;
};

const HidAccess kReadWrite{true, true, false};
const HidAccess kReadOnly{true, false, false};
// With neither reading nor writing asked for, Open checks the path but does not call the opener.
const HidAccess kProbe{false, false, false};

// A single collection gets no col part, while the three of the composite node are numbered from 1.
// The unclosed descriptor and the node without a device link are left out and do not spoil the
// rest of the list.
TEST_F(HidrawFixture, EnumeratesOnePathPerTopLevelCollection) {
  AddNode({"hidraw0", 0x0003, 0x0C45, 0x5004, 0, kBootKeyboard});
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  AddNode({"hidraw2", 0x0005, 0x046D, 0xB012, -1, kMouse});  // Bluetooth: no interface number
  AddNode({"hidraw10", 0x0003, 0x320F, 0x5000, 2, {0x05, 0x01, 0xA1, 0x01}});  // unclosed
  fs::create_directories(Sys() / "class" / "hidraw" / "hidraw3");              // no device link yet

  auto hidraw = Backend();
  EXPECT_THAT(hidraw.Enumerate(),
              ::testing::Optional(ElementsAre(Path("hidraw0", "vid_0c45&pid_5004&mi_00"),
                                              Path("hidraw1", "vid_0c45&pid_5004&mi_01&col01"),
                                              Path("hidraw1", "vid_0c45&pid_5004&mi_01&col02"),
                                              Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03"),
                                              Path("hidraw2", "vid_046d&pid_b012"))));
}

// Not even the sysfs root exists here. The result must still hold a value, an empty list, rather
// than be an empty optional.
TEST_F(HidrawFixture, NoHidrawClassIsAnEmptyList) {
  auto hidraw = Backend();
  EXPECT_THAT(hidraw.Enumerate(), ::testing::Optional(IsEmpty()));
}

TEST_F(HidrawFixture, OpenReadsIdentityAndPicksTheCollection) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  auto hidraw = Backend();
  auto channel = hidraw.Open(Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03"), kReadWrite);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Attributes().vendorId, 0x0C45);
  EXPECT_EQ(channel->Attributes().productId, 0x5004);
  // Read as hex from the text 0105 in bcdDevice.
  EXPECT_EQ(channel->Attributes().versionNumber, 0x0105);
  EXPECT_EQ(channel->Collection(), 3);
  // The descriptor is that of the whole node, not cut down to collection 3.
  EXPECT_EQ(channel->ReportDescriptor().size(), kComposite.size());
  // The access mode has to be compared under the mask, since O_RDONLY is 0 and has no bit of its
  // own to test.
  EXPECT_EQ(lastFlags_ & O_ACCMODE, O_RDWR);
  EXPECT_NE(lastFlags_ & O_NONBLOCK, 0);
  EXPECT_NE(lastFlags_ & O_CLOEXEC, 0);
  // The channel is dropped at once; only the flags of this open matter.
  hidraw.Open(Path("hidraw1", "vid_0c45&pid_5004&mi_01&col02"), kReadOnly);
  EXPECT_EQ(lastFlags_ & O_ACCMODE, O_RDONLY);
}

TEST_F(HidrawFixture, OpenRefusesPathsThatNoLongerFit) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  auto hidraw = Backend();
  // Each path breaks one thing: vendor and product, then the interface (2 instead of 1), then the
  // collection (4 of 3), then the node, and last the backend name.
  EXPECT_EQ(hidraw.Open(Path("hidraw1", "vid_320f&pid_5000&mi_01&col01"), kReadWrite), nullptr);
  EXPECT_EQ(hidraw.Open(Path("hidraw1", "vid_0c45&pid_5004&mi_02&col01"), kReadWrite), nullptr);
  EXPECT_EQ(hidraw.Open(Path("hidraw1", "vid_0c45&pid_5004&mi_01&col04"), kReadWrite), nullptr);
  EXPECT_EQ(hidraw.Open(Path("hidraw7", "vid_0c45&pid_5004&mi_01"), kReadWrite), nullptr);
  EXPECT_EQ(hidraw.Open("vhid:" + (Dev() / "hidraw1").string() + "?vid_0c45&pid_5004", kReadWrite),
            nullptr);
}

TEST_F(HidrawFixture, ProbeChecksNodeAndIdentityWithoutOpening) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  auto hidraw = Backend();
  const std::string commandPath = Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03");
  auto probe = hidraw.Open(commandPath, kProbe);
  ASSERT_NE(probe, nullptr);
  // Only the opener fills peers_, so an empty map proves that the node was not opened.
  EXPECT_TRUE(peers_.empty());
  std::vector<uint8_t> buffer(64);
  EXPECT_FALSE(probe->Read(buffer, 0).ok);
  EXPECT_FALSE(probe->Write(std::vector<uint8_t>(64), 0).ok);

  EXPECT_TRUE(hidraw.IsPresent(commandPath));
  EXPECT_TRUE(hidraw.IsPresent(commandPath));  // the node unchanged: one stat
  // The sysfs entries stay; losing the /dev node alone must end the presence, even after the
  // earlier successful checks.
  fs::remove(Dev() / "hidraw1");
  EXPECT_EQ(hidraw.Open(commandPath, kProbe), nullptr);
  EXPECT_FALSE(hidraw.IsPresent(commandPath));
}

TEST_F(HidrawFixture, ProbeFailsWhenTheNodeNumberWentToAnotherDevice) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  auto hidraw = Backend();
  const std::string commandPath = Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03");
  // Removes the links but not the folders they point to, so the old device remains under devices
  // and only the way from hidraw1 to it is gone.
  fs::remove_all(Sys() / "class" / "hidraw");
  fs::remove(Dev() / "hidraw1");
  AddNode({"hidraw1", 0x0003, 0x046D, 0xC077, 0, kMouse});
  EXPECT_EQ(hidraw.Open(commandPath, kProbe), nullptr);
}

// The cheap presence check remembers the node it checked fully; a node made anew (the number
// taken over by another device) is checked fully again and refused.
TEST_F(HidrawFixture, PresenceCheckNoticesANodeMadeAnew) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  auto hidraw = Backend();
  const std::string commandPath = Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03");
  // This call makes the backend remember the node. Without it the last check would be a first,
  // full one and prove nothing about the cheap path.
  ASSERT_TRUE(hidraw.IsPresent(commandPath));
  fs::remove_all(Sys() / "class" / "hidraw");
  fs::remove(Dev() / "hidraw1");
  AddNode({"hidraw1", 0x0003, 0x046D, 0xC077, 0, kMouse});
  EXPECT_FALSE(hidraw.IsPresent(commandPath));
}

class HidrawChannelTest : public HidrawFixture {
 protected:
  void SetUp() override {
    AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
    AddNode({"hidraw0", 0x0003, 0x0C45, 0x5004, 0, kBootKeyboard});
  }
  // The number is appended to a fixed 0, so it works for collections 1 to 9.
  std::unique_ptr<HidChannel> OpenComposite(int col, HidAccess access = kReadWrite) {
    // Replaces the earlier backend while a channel of it may still be alive, as in
    // WritesGoOutUnchanged, so a channel must not rely on its backend object.
    hidraw_ = std::make_unique<HidrawBackend>(Backend());
    return hidraw_->Open(Path("hidraw1", "vid_0c45&pid_5004&mi_01&col0" + std::to_string(col)),
                         access);
  }
  std::unique_ptr<HidrawBackend> hidraw_;
};

TEST_F(HidrawChannelTest, ReadTimesOutAndLeavesNothingPending) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  std::vector<uint8_t> buffer(64);
  const auto start = Clock::now();
  EXPECT_FALSE(channel->Read(buffer, 50).ok);
  EXPECT_LT(Clock::now() - start, kSlack);
  // A timeout must not be taken for a removed device.
  EXPECT_FALSE(channel->Removed());

  std::vector<uint8_t> reply(64, 0xA5);
  reply[0] = 4;
  // Sent only after the first read gave up. If that read were still pending, it would swallow this
  // reply and the second read would miss it.
  SendMessage(Peer("hidraw1"), reply);
  const HidTransferResult result = channel->Read(buffer, 1000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.transferred, 64u);
  EXPECT_EQ(buffer, reply);
}

// One Read has to discard the reports numbered 1 and 4 and go on waiting until number 3, which
// belongs to collection 2, arrives.
TEST_F(HidrawChannelTest, ReportsOfOtherCollectionsAreSkipped) {
  auto consumer = OpenComposite(2, kReadOnly);
  ASSERT_NE(consumer, nullptr);
  SendMessage(Peer("hidraw1"), {1, 0, 0, 4, 0, 0, 0, 0});     // keyboard
  SendMessage(Peer("hidraw1"), std::vector<uint8_t>(64, 4));  // command reply
  SendMessage(Peer("hidraw1"), {3, 0xE9, 0x00});              // consumer
  std::vector<uint8_t> buffer(3);
  const HidTransferResult result = consumer->Read(buffer, 1000);
  EXPECT_TRUE(result.ok);
  EXPECT_THAT(buffer, ElementsAre(3, 0xE9, 0x00));
}

TEST_F(HidrawChannelTest, UnnumberedReportsGetALeadingZeroAndLongOnesAreCut) {
  hidraw_ = std::make_unique<HidrawBackend>(Backend());
  auto keyboard = hidraw_->Open(Path("hidraw0", "vid_0c45&pid_5004&mi_00"), kReadOnly);
  ASSERT_NE(keyboard, nullptr);
  SendMessage(Peer("hidraw0"), {0x02, 0x00, 0x04, 0, 0, 0, 0, 0});
  SendMessage(Peer("hidraw0"), {0x01, 0x00, 0x05, 0, 0, 0, 0, 0});
  // Eight data bytes plus the leading 0 that stands for the missing report number.
  std::vector<uint8_t> buffer(9);
  HidTransferResult result = keyboard->Read(buffer, 1000);
  EXPECT_EQ(result.transferred, 9u);
  EXPECT_THAT(buffer, ElementsAre(0, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0));
  // The leading 0 counts towards the buffer, so four bytes hold it and the first three data bytes.
  std::vector<uint8_t> small(4);
  result = keyboard->Read(small, 1000);
  EXPECT_EQ(result.transferred, 4u);
  EXPECT_THAT(small, ElementsAre(0, 0x01, 0x00, 0x05));
}

TEST_F(HidrawChannelTest, CancelWakesAnEndlessReadAndStaysCancelled) {
  auto channel = OpenComposite(2, kReadOnly);
  ASSERT_NE(channel, nullptr);
  // Hands over the reader's thread id, so the test can watch that very thread until it blocks.
  std::promise<pid_t> started;
  auto reader = std::async(std::launch::async, [&] {
    std::vector<uint8_t> buffer(3);
    started.set_value(::gettid());
    return channel->Read(buffer, -1);
  });
  // Cancel a read that is already waiting, not one that has yet to start.
  ASSERT_TRUE(::vardex::testing::WaitUntilBlockedInPoll(started.get_future().get()));
  channel->Cancel();
  ASSERT_EQ(reader.wait_for(kSlack), std::future_status::ready);
  EXPECT_FALSE(reader.get().ok);
  // A report is ready now, yet the next read must fail: cancelling is permanent and does not
  // merely wake one read.
  SendMessage(Peer("hidraw1"), {3, 0xE9, 0x00});
  std::vector<uint8_t> buffer(3);
  EXPECT_FALSE(channel->Read(buffer, 1000).ok);
  EXPECT_FALSE(channel->Removed());
}

TEST_F(HidrawChannelTest, HangUpMeansRemoved) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  std::vector<uint8_t> buffer(64);
  HangUp("hidraw1");
  // The read has no time limit, so only the hang-up can end it.
  EXPECT_FALSE(channel->Read(buffer, -1).ok);
  EXPECT_TRUE(channel->Removed());
}

TEST_F(HidrawChannelTest, WritesGoOutUnchanged) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  std::vector<uint8_t> frame(64, 0x11);
  frame[0] = 4;
  const HidTransferResult result = channel->Write(frame, 1000);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.transferred, 64u);
  // The socket keeps message borders, so one receive returns exactly one written frame.
  EXPECT_EQ(ReceiveMessage(Peer("hidraw1")), frame);

  hidraw_ = std::make_unique<HidrawBackend>(Backend());
  auto keyboard = hidraw_->Open(Path("hidraw0", "vid_0c45&pid_5004&mi_00"), kReadWrite);
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(keyboard->Write(std::vector<uint8_t>{0x00, 0x02}, 1000).ok);
  // hidraw takes the 0 as the report number of an unnumbered interface.
  EXPECT_THAT(ReceiveMessage(Peer("hidraw0")), ElementsAre(0x00, 0x02));
}

TEST_F(HidrawChannelTest, WriteTimesOutWhenTheDeviceTakesNothingAndFinishesOnItsCopy) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  const std::vector<uint8_t> filler(64, 0xEE);
  const int channelFd = ChannelEnd("hidraw1");
  // Sent from the channel's own end, the fillers queue up in the same direction as its writes.
  // Their number is kept because exactly as many must be drained below.
  const size_t fillers = FillUntilFull(channelFd, filler);
  ASSERT_GT(fillers, 0u);

  // Lives on the heap so that it can be overwritten and freed while the write is still blocked.
  // The channel must therefore send from its own copy.
  auto frame = std::make_unique<std::vector<uint8_t>>(64, 0x22);
  (*frame)[0] = 4;
  const auto start = Clock::now();
  // A failed result does not mean the frame is lost: this one is still in progress and goes out
  // once there is room.
  EXPECT_FALSE(channel->Write(*frame, 300).ok);
  EXPECT_LT(Clock::now() - start, kSlack);
  frame->assign(64, 0x99);  // the caller owns its buffer again
  frame.reset();
  // A retry behind the blocked write times out too and is withdrawn: it never goes out.
  EXPECT_FALSE(channel->Write(std::vector<uint8_t>(64, 0x33), 50).ok);

  // Draining makes room and shows the order: the fillers, then the first frame (0x22), then the
  // new one (0x44). If the withdrawn retry had gone out, 0x33 would turn up in between.
  for (size_t i = 0; i < fillers; ++i) ASSERT_EQ(ReceiveMessage(Peer("hidraw1")), filler);
  std::vector<uint8_t> expected(64, 0x22);
  expected[0] = 4;
  EXPECT_EQ(ReceiveMessage(Peer("hidraw1")), expected);
  const std::vector<uint8_t> next(64, 0x44);
  EXPECT_TRUE(channel->Write(next, 1000).ok);
  EXPECT_EQ(ReceiveMessage(Peer("hidraw1")), next);
}

TEST_F(HidrawChannelTest, DestroyingAChannelWithABlockedWriteReturns) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  ASSERT_GT(FillUntilFull(ChannelEnd("hidraw1"), std::vector<uint8_t>(64, 4)), 0u);
  EXPECT_FALSE(channel->Write(std::vector<uint8_t>(64, 4), 10).ok);
  // Runs on another thread so that the time the destructor takes can be held against kSlack.
  auto destroyed = std::async(std::launch::async, [&] { channel.reset(); });
  EXPECT_EQ(destroyed.wait_for(kSlack), std::future_status::ready);
}

TEST_F(HidrawChannelTest, WriteAfterCancelFailsAtOnce) {
  auto channel = OpenComposite(3);
  ASSERT_NE(channel, nullptr);
  channel->Cancel();
  // Without a time limit, the write can return only because the channel is already cancelled.
  EXPECT_FALSE(channel->Write(std::vector<uint8_t>(64, 4), -1).ok);
}

}  // namespace
}  // namespace vardex::platform

namespace vardex::platform {
namespace {

// A node that exists but may not be opened (no udev rule) is told apart from a missing one.
TEST_F(HidrawFixture, AccessDeniedIsToldApartFromAMissingNode) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  AddNode({"hidraw2", 0x0003, 0x0C45, 0x5004, 2, kComposite});
  // Imitates a failing open for hidraw1 only, with errno set and -1 returned. Other nodes go to
  // the real open, so hidraw2 succeeds on its placeholder file.
  HidrawBackend hidraw(Sys(), Dev(), [this](const std::string& node, int flags) {
    if (node == (Dev() / "hidraw1").string()) {
      errno = EACCES;
      return -1;
    }
    return ::open(node.c_str(), flags);
  });
  const std::string denied = Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03");
  EXPECT_TRUE(hidraw.AccessDenied(denied, kReadWrite));
  EXPECT_EQ(hidraw.Open(denied, kReadWrite), nullptr);
  EXPECT_FALSE(hidraw.AccessDenied(Path("hidraw2", "vid_0c45&pid_5004&mi_02&col03"), kReadWrite));
  // hidraw9 was never added. A missing node must not count as denied.
  EXPECT_FALSE(hidraw.AccessDenied(Path("hidraw9", "vid_0c45&pid_5004&mi_01&col03"), kReadWrite));
}

// The exchange lock is taken on the node's own descriptor: two channels on one node exclude each
// other, as two programs do.
TEST_F(HidrawFixture, ExchangeLockIsHeldOnTheNode) {
  AddNode({"hidraw1", 0x0003, 0x0C45, 0x5004, 1, kComposite});
  // A socket pair would give each channel an object of its own to lock. Two opens of one file meet
  // on the same file but have separate open file descriptions, so they can exclude each other
  // within one process.
  HidrawBackend hidraw(Sys(), Dev(), [](const std::string& node, int flags) {
    return ::open(node.c_str(), flags);  // the placeholder file stands in for the node
  });
  const std::string command = Path("hidraw1", "vid_0c45&pid_5004&mi_01&col03");
  auto first = hidraw.Open(command, kReadWrite);
  auto second = hidraw.Open(command, kReadWrite);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(first->LockExchange(1000));
  // Must give up after its 20 ms while the first channel holds the lock, and succeed below once
  // that one lets go.
  EXPECT_FALSE(second->LockExchange(20));
  first->UnlockExchange();
  EXPECT_TRUE(second->LockExchange(1000));
  second->UnlockExchange();
}

}  // namespace
}  // namespace vardex::platform
