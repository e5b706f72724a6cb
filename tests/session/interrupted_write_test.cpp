// Writes of several parts cut short at any frame: the journal beside the profile cache keeps what
// was being written, and finishing it leaves the keyboard as the complete write would have.
#include "session/interrupted_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "device/connection_reads.h"
#include "device/device_monitor.h"
#include "device/result_codes.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/sim_connection.h"
#include "platform/crc32.h"
#include "session/keyboard_edit.h"
#include "session/language_session.h"
#include "session/macro_transfer.h"
#include "session/profile_transfers.h"
#include "session/write_journal.h"
#include "support/temp_folder.h"

namespace vardex::session {
namespace {

namespace fs = std::filesystem;
namespace hm = hostmodel;

constexpr uint8_t kSmallMacroMemory = 4;  // 512 bytes: a write of about 45 frames

devicemodel::PendingWrite SampleWrite() {
  devicemodel::PendingWrite write;
  write.vendorId = 0x320F;
  write.productId = 0x5000;
  write.macroArea = std::vector<uint8_t>(300, 0x5A);
  write.keyMaps = {{0, std::vector<uint8_t>(512, 1)}, {2, std::vector<uint8_t>(512, 2)}};
  return write;
}

TEST(WriteJournalTest, ARoundTripKeepsEveryPartAndDamageIsRefused) {
  const devicemodel::PendingWrite write = SampleWrite();
  const std::vector<uint8_t> bytes = EncodeWriteJournal(write);
  ASSERT_EQ(DecodeWriteJournal(bytes), write);

  struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const Damage damages[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut short", [](auto& b) { b.resize(b.size() - 5); }},
      {"one byte flipped", [](auto& b) { b[40] ^= 1; }},
      {"checksum flipped", [](auto& b) { b.back() ^= 0x80; }},
      {"other magic", [](auto& b) { b[0] = 'X'; }},
      {"grown", [](auto& b) { b.push_back(0); }},
  };
  for (const Damage& damage : damages) {
    std::vector<uint8_t> damaged = bytes;
    damage.apply(damaged);
    EXPECT_FALSE(DecodeWriteJournal(damaged)) << damage.name;
  }
  // Fields that pass the checksum but make no sense: a fourth key map, a profile 3, a length
  // past the end.
  for (auto [at, value] : {std::pair{10, 4}, std::pair{16, 3}, std::pair{18, 0xFF}}) {
    std::vector<uint8_t> bad = bytes;
    bad[at] = static_cast<uint8_t>(value);
    const size_t crcAt = bad.size() - 4;
    const uint32_t crc = platform::Crc32(std::span<const uint8_t>(bad).first(crcAt));
    for (int i = 0; i < 4; ++i) bad[crcAt + i] = static_cast<uint8_t>(crc >> (8 * i));
    EXPECT_FALSE(DecodeWriteJournal(bad)) << "byte " << at;
  }
}

TEST(WriteJournalTest, TheFileIsSavedReadRemovedAndADamagedOneIsOnlyReported) {
  testing::TempFolder folder;
  const fs::path data = folder / "no folder yet";
  EXPECT_EQ(ReadWriteJournal(data).state, JournalRead::None);
  ASSERT_TRUE(SaveWriteJournal(data, SampleWrite()));
  const JournalRead read = ReadWriteJournal(data);
  EXPECT_EQ(read.state, JournalRead::Pending);
  EXPECT_EQ(read.write, SampleWrite());
  EXPECT_EQ(WriteJournalFile(data).PendingKeyMapProfiles(), (std::vector<int>{0, 2}));

  std::ofstream(WriteJournalPath(data), std::ios::trunc) << "not a journal";
  EXPECT_EQ(ReadWriteJournal(data).state, JournalRead::Damaged);
  EXPECT_TRUE(WriteJournalFile(data).PendingKeyMapProfiles().empty());
  EXPECT_TRUE(RemoveWriteJournal(data));
  EXPECT_EQ(ReadWriteJournal(data).state, JournalRead::None);
  EXPECT_TRUE(RemoveWriteJournal(data));
}

hm::MacroRecord Macro(std::u16string name, uint16_t id, uint16_t key) {
  return {std::move(name), 1, 0, id, {{10, key, hm::kMacroPress}, {10, key, hm::kMacroRelease}}};
}

hm::KeyAssignment Plays(uint16_t id) {
  hm::KeyAssignment record;
  record.SetKind(hm::AssignmentKind::Macro);
  record.value = id;
  return record;
}

// One simulated keyboard with a small macro memory, a user data folder, and the connection the
// monitor makes; the keyboard starts with two macros played by keys of every profile.
struct Bench {
  Bench() {
    EXPECT_TRUE(sim.connected);
    hm::HostModel model;
    model.macros.Install({Macro(u"one", 1, 0x1E), Macro(u"two", 2, 0x30)});
    model.table.SetRecord(0, 0x1E, Plays(1));
    model.table.SetRecord(1, 0x1F, Plays(1));
    model.table.SetRecord(2, 0x30, Plays(2));
    devicemodel::DeviceKeyboardWriter writer(sim.link, sim.app, messages, model.macroDeletedInUse);
    EXPECT_TRUE(hm::TakeDeviceSnapshot(model, writer, true));
    start = std::make_unique<kbsim::SimStorage>(Keyboard());
  }

  fs::path Data() const { return languages.Paths().userDataFolder; }
  JournalRead::State Journal() const { return ReadWriteJournal(Data()).state; }
  kbsim::SimStorage Keyboard() const { return sim.keyboard->Storage(); }
  uint64_t Frames() const { return sim.keyboard->Stats().framesReceived; }

  // vardexctl's macro delete of "one", which two keys play: the macro area and all three key
  // maps. beforeWrite runs between the reads and the write.
  KeyboardEdit::Written DeleteMacroOne(const std::function<void()>& beforeWrite = [] {}) {
    KeyboardEdit edit(sim.link, sim.app, languages);
    EXPECT_EQ(edit.Open(0), KeyboardEdit::Opened::Ready);
    EXPECT_EQ(DeleteMacroNamed(edit.Model(), "one", languages.Texts(), 0), 2);
    beforeWrite();
    return edit.Write(messages).step;
  }
  DefaultsResult::Step DefaultsOfProfile1() {
    return RestoreDefaults(sim.link, sim.app, 1, false, languages, messages).step;
  }

  // The keyboard left after a cut: the monitor sees it go, it comes back and is connected again.
  void Reconnect() {
    device::DeviceMonitor monitor(sim.link, events);
    monitor.Probe();
    sim.keyboard->Replug();
    EXPECT_TRUE(monitor.Scan() && sim.link.present);
    device::ReadAtConnection(sim.link);
  }

  // After a failed write: without a journal the keyboard must hold the complete write or nothing
  // of it; with one, finishing it (at the next connection when the keyboard left) must give it
  // the complete write's state.
  void ExpectFinishedAs(const kbsim::SimStorage& intended) {
    if (Journal() == JournalRead::None) {
      EXPECT_TRUE(Keyboard() == intended || Keyboard() == *start);
      return;
    }
    ASSERT_EQ(Journal(), JournalRead::Pending);
    if (!sim.keyboard->Present()) Reconnect();
    EXPECT_EQ(FinishInterruptedWrite(sim.link, Data()).step, FinishResult::Finished);
    EXPECT_EQ(Journal(), JournalRead::None);
    EXPECT_TRUE(Keyboard() == intended);
    EXPECT_EQ(FinishInterruptedWrite(sim.link, Data()).step, FinishResult::Nothing);
  }

  testing::TempFolder folder;
  LanguageSession languages{
      persistence::SettingsPaths{folder / "install", folder / "data", folder / "config"}};
  testing::SimConnection sim{kbsim::kSimModel128, kSmallMacroMemory};
  testing::RecordingMessages messages;
  testing::QuietEvents events;
  std::unique_ptr<kbsim::SimStorage> start;
};

// An unplug after every frame of a macro delete: whatever part it cut, finishing the journal at
// the next connection gives the keyboard the complete write's state.
TEST(InterruptedWriteTest, AnUnplugAtAnyFrameOfAMacroDeleteIsFinishedAtTheNextConnection) {
  Bench reference;
  uint64_t before = 0;
  ASSERT_EQ(reference.DeleteMacroOne([&] { before = reference.Frames(); }),
            KeyboardEdit::Written::Done);
  EXPECT_EQ(reference.Journal(), JournalRead::None);
  const kbsim::SimStorage intended = reference.Keyboard();
  const uint64_t frames = reference.Frames() - before;
  ASSERT_GT(frames, 20u);
  for (uint64_t cut = 1; cut < frames; ++cut) {
    SCOPED_TRACE("unplug after frame " + std::to_string(cut) + " of " + std::to_string(frames));
    Bench run;
    EXPECT_NE(
        run.DeleteMacroOne([&] { run.sim.keyboard->UnplugAfterFrames(static_cast<int>(cut)); }),
        KeyboardEdit::Written::Done);
    EXPECT_EQ(run.Journal(), JournalRead::Pending);
    run.ExpectFinishedAs(intended);
  }
}

// A refusal at every frame of a Default, its reads included, without a removal.
TEST(InterruptedWriteTest, ARefusedFrameOfADefaultIsFinishedInPlace) {
  Bench reference;
  const uint64_t before = reference.Frames();
  ASSERT_EQ(reference.DefaultsOfProfile1(), DefaultsResult::Reset);
  const kbsim::SimStorage intended = reference.Keyboard();
  const uint64_t frames = reference.Frames() - before;
  for (uint64_t at = 0; at < frames; ++at) {
    SCOPED_TRACE("status 0xFF at frame " + std::to_string(at + 1));
    Bench run;
    run.sim.keyboard->HoldFaultsForFrames(static_cast<int>(at));
    run.sim.keyboard->ForceStatus(0xFF, 1);
    run.DefaultsOfProfile1();
    run.ExpectFinishedAs(intended);
  }
}

// A newer write of one profile while an older one still owes other profiles' key maps writes all
// three, and replaces the journal whole once it is through.
TEST(InterruptedWriteTest, ANewerWriteCoversWhatTheOlderOneStillOwes) {
  Bench bench;
  ASSERT_NE(bench.DeleteMacroOne([&] { bench.sim.keyboard->UnplugAfterFrames(5); }),
            KeyboardEdit::Written::Done);
  bench.Reconnect();
  const uint64_t before = bench.Frames();
  KeyboardEdit edit(bench.sim.link, bench.sim.app, bench.languages);
  ASSERT_EQ(edit.Open(0), KeyboardEdit::Opened::Ready);
  const uint64_t reads = bench.Frames() - before;
  ASSERT_EQ(edit.Write(bench.messages).step, KeyboardEdit::Written::Done);
  EXPECT_EQ(bench.Journal(), JournalRead::None);
  // Three key maps of 512 bytes in 56-byte pieces went out, not one.
  EXPECT_GT(bench.Frames() - before - reads, 3u * 10u);
}

TEST(InterruptedWriteTest, AJournalOfAnotherKeyboardIsNotSent) {
  Bench bench;
  devicemodel::PendingWrite other = SampleWrite();
  other.vendorId = 0x0C45;
  other.productId = 0x5004;
  ASSERT_TRUE(SaveWriteJournal(bench.Data(), other));
  EXPECT_EQ(FinishInterruptedWrite(bench.sim.link, bench.Data()).step, FinishResult::OtherKeyboard);
  EXPECT_TRUE(bench.Keyboard() == *bench.start);
  EXPECT_EQ(bench.Journal(), JournalRead::Pending);
}

}  // namespace
}  // namespace vardex::session
