// Real key events from a real X server: run by editor_keys_xvfb_test.sh inside Xvfb with the xcb
// platform, typing with xdotool (XTEST), so the native scan codes come from the server itself.
// Skipped unless VARDEX_REAL_X is set.
#include <QCheckBox>
#include <QProcess>
#include <QWindow>

#include "editor_fixture.h"

namespace vardex::ui::editors {
namespace {

class RealXTest : public EditorTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("VARDEX_REAL_X")) GTEST_SKIP() << "needs a real X server";
    EditorTest::SetUp();
  }
  static bool Type(const char* keysym) {
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QString::fromLatin1(keysym)}) == 0;
  }
  bool Shown() {
    return Eventually(
        [&] { return Editor().windowHandle() != nullptr && Editor().windowHandle()->isExposed(); });
  }
};

TEST_F(RealXTest, TypedKeysAreCapturedWithTheirPcKeyIds) {
  ASSERT_TRUE(Editor().Begin(1058));
  ASSERT_TRUE(Shown());
  const std::pair<const char*, uint16_t> keys[] = {
      {"b", 0x030},       {"Control_R", 0x11D}, {"KP_Enter", 0x11C}, {"Up", 0x148},
      {"Left", 0x14B},    {"Print", 0x137},     {"Pause", 0x045},    {"Num_Lock", 0x145},
      {"Super_L", 0x15B}, {"Super_R", 0x15C},   {"Menu", 0x15D},     {"F5", 0x03F}};
  for (const auto& [keysym, id] : keys) {
    ASSERT_TRUE(Type(keysym)) << keysym;
    EXPECT_TRUE(Eventually([&, id = id] { return Editor().CapturedKey() == id; },
                           std::chrono::milliseconds(3000)))
        << keysym << " gave " << Editor().CapturedKey();
  }
}

TEST_F(RealXTest, TypingWhileRecordingRecordsTheKeysWithTheirOwnTimes) {
  ASSERT_TRUE(Editor().Begin(1001));
  ASSERT_TRUE(Shown());
  Click(EditorControl::PageMacro);
  Click(EditorControl::MacroAdd);
  if (Macros().RecordDelayMode() == 0) Click(EditorControl::RecordDelay);
  Click(EditorControl::Record);
  ASSERT_TRUE(
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("200"),
                         QStringLiteral("a"), QStringLiteral("c")}) == 0);
  ASSERT_TRUE(Eventually([&] { return Steps().size() == 4; }, std::chrono::milliseconds(5000)));
  const auto steps = Steps();
  EXPECT_EQ(steps[0].key, 0x1E);
  EXPECT_EQ(steps[1].key, 0x1E);
  EXPECT_EQ(steps[2].key, 0x2E);
  EXPECT_EQ(steps[3].key, 0x2E);
  EXPECT_EQ(steps[1].direction, 1);
  // xdotool waits half its delay after each event: about 100 ms between them, measured on the
  // server's clock (fixed delays would give 50).
  for (int i : {0, 1, 2}) {
    EXPECT_GE(steps[static_cast<size_t>(i)].delay, 80u) << i;
    EXPECT_LE(steps[static_cast<size_t>(i)].delay, 2000u) << i;
  }
  EXPECT_EQ(steps[3].delay, 0u);
  Click(EditorControl::Record);
}

}  // namespace
}  // namespace vardex::ui::editors
