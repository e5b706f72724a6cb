// The keyboard's memory survives a restart through its state file, and a damaged file is
// reported, not trusted, and kept.
#include "kbsim/state_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kbsim/sim_frame.h"
#include "kbsim/sim_interfaces.h"
#include "kbsim/sim_keyboard.h"
#include "kbsim/state_codec.h"
#include "kbsim_test_support.h"

namespace vardex::kbsim {
namespace {

// Checks that the simulated keyboard's memory can be saved and loaded, both through a keyboard
// with a state file and directly on the encoded bytes. A restart is played by a second keyboard of
// the same model given the same path. UseStateFile comes before the changes that are to be kept;
// it returns an empty string when all is well and a message when the file is unusable. The helpers
// read and replace whole files, so tests can plant damage and see what became of it.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Enters where a host's output report would. The reply is not looked at, so a refused write shows
// only in the later checks.
void Send(SimKeyboard& keyboard, const Frame& frame) {
  keyboard.HandleOutput(kCommandInterface, frame);
}

class StateFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.Path() / "kb.state"; }
  test::TempDir dir_;
};

TEST_F(StateFileTest, ChangesSurviveARestart) {
  {
    SimKeyboard keyboard(kSimModel126);
    EXPECT_EQ(keyboard.UseStateFile(File()), "");
    EXPECT_FALSE(std::filesystem::exists(File()));  // nothing written before a change
    // Profile 1's map starts at 378, so the three bytes land at 384 to 386 and the 7 is found at
    // 378 + 8.
    Send(keyboard, BuildRequest(8, 3, 378 + 6, std::vector<uint8_t>{5, 1, 7}));
    // 512 is the first colour byte of profile 1.
    Send(keyboard, BuildRequest(17, 3, 512, std::vector<uint8_t>{0xFF, 0, 0}));
    ASSERT_TRUE(keyboard.SwitchProfile(2));
  }
  // The first keyboard is gone by now, so what this one knows can come only from the file.
  SimKeyboard restarted(kSimModel126);
  EXPECT_EQ(restarted.UseStateFile(File()), "");
  const SimStorage storage = restarted.Storage();
  EXPECT_EQ(storage.ActiveProfile(), 2);
  EXPECT_EQ(storage.Area(SimArea::KeyMaps)[378 + 8], 7);
  EXPECT_EQ(storage.Area(SimArea::Colours)[512], 0xFF);
}

TEST_F(StateFileTest, EncodeDecodeRoundTripsAndRefusesEveryDamage) {
  SimStorage storage(kSimModel128);
  // The last macro byte gets a value of its own, so an encoding that stopped short could not
  // compare equal.
  storage.Area(SimArea::MacroArea)[4095] = 0x5A;
  const auto bytes = EncodeState(storage);
  const DecodedState good = DecodeState(bytes, kSimModel128);
  ASSERT_TRUE(good.storage) << good.error;
  EXPECT_TRUE(*good.storage == storage);

  auto flipped = bytes;
  // Length and magic stay right here, so only a check over the contents can catch the flipped bit.
  flipped[200] ^= 0x01;
  auto shortened = bytes;
  shortened.resize(bytes.size() - 1);
  auto badMagic = bytes;
  badMagic[0] = 'X';
  for (const auto& damaged : {flipped, shortened, badMagic, std::vector<uint8_t>{}}) {
    const DecodedState result = DecodeState(damaged, kSimModel128);
    EXPECT_FALSE(result.storage);
    EXPECT_FALSE(result.error.empty());
  }
  // The bytes are intact and decode for their own model; the model alone is the reason to refuse
  // them.
  EXPECT_FALSE(DecodeState(bytes, kSimModel126).storage);  // another model's state
}

TEST_F(StateFileTest, DamagedFileIsReportedThenMovedAsideAtTheFirstChange) {
  const std::vector<uint8_t> garbage{'K', 'B', 'S', 'T', 1, 0, 0x45};
  WriteAll(File(), garbage);
  SimKeyboard keyboard(kSimModel126);
  const std::string message = keyboard.UseStateFile(File());
  EXPECT_NE(message.find("too short"), std::string::npos) << message;
  // After a load error the keyboard starts from factory state.
  EXPECT_TRUE(keyboard.Storage() == SimStorage(kSimModel126));
  EXPECT_EQ(ReadAll(File()), garbage);  // untouched until something changes

  // The first change moves the damaged file aside and then writes a good one in its place, which
  // the next keyboard loads without a message.
  ASSERT_TRUE(keyboard.SwitchProfile(1));
  EXPECT_EQ(ReadAll(File().string() + ".damaged"), garbage);
  SimKeyboard restarted(kSimModel126);
  EXPECT_EQ(restarted.UseStateFile(File()), "");
  EXPECT_EQ(restarted.Storage().ActiveProfile(), 1);
}

TEST_F(StateFileTest, SaveFailureIsReportedAndTheKeyboardGoesOn) {
  SimKeyboard keyboard(kSimModel126);
  std::string warning;
  keyboard.SetWarningHandler([&](const std::string& text) { warning = text; });
  // The folder is not created, so the save that follows the profile switch must fail.
  keyboard.UseStateFile(dir_.Path() / "missing-folder" / "kb.state");
  ASSERT_TRUE(keyboard.SwitchProfile(1));
  EXPECT_FALSE(warning.empty());
  EXPECT_FALSE(keyboard.Stats().lastSaveError.empty());
  // The failed save is reported through the handler and the statistics, but the change in memory
  // is not undone.
  EXPECT_EQ(keyboard.Storage().ActiveProfile(), 1);
}

}  // namespace
}  // namespace vardex::kbsim
