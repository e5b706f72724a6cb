/*
 * Checks how SkinnedDialog takes its background and shape from SCREEN keys and picture files. The
 * fixture writes the pictures and installs an exit hook before each test body, DialogWith() builds
 * a dialog over that folder, and Initialise() or show() then does the skinning. Results are read
 * from the region, the widget mask, painted pixels, recorded exit codes and captured stderr.
 */
#include "skin/qt/skinned_dialog.h"

#include "qt_test_support.h"
#include "skin/qt/fatal_exit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vardex::skin {
namespace {

namespace fs = std::filesystem;

// One folder per test, so that tests running in parallel processes do not share files.
fs::path UniqueFolder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    // Parameterised suites and tests carry slashes in their names, as in
    // "Cases/MissingPictureTest". Left in, they would split the name into nested folders, and
    // removing folder_ would leave the outer ones behind.
    if (c == '/') c = '_';
  }
  return fs::path(testing::TempDir()) / ("base_dialog_" + name);
}

class BaseDialogTest : public test::QtTest {
 protected:
  BaseDialogTest() : folder_(UniqueFolder()) {
    fs::create_directories(folder_);
    // Recording the code lets a failed start-up return to the test, which can then look at the
    // dialog. The lambda captures this, so the hook must not outlive the fixture.
    previous_ = SetFatalExitHook([this](int code) { exitCodes_.push_back(code); });
    // Background: white frame of 5 pixels around a dark blue body.
    QImage back(40, 30, QImage::Format_RGB32);
    back.fill(Qt::white);
    // The body covers x 5 to 34 and y 5 to 24, which is the 30 by 20 rectangle at (5, 5) that the
    // shape test expects.
    for (int y = 5; y < 25; ++y) {
      for (int x = 5; x < 35; ++x) back.setPixel(x, y, qRgb(0, 0, 90));
    }
    back.save(QString::fromStdString((folder_ / "back.bmp").string()), "BMP");
    QImage mask(40, 30, QImage::Format_RGB32);
    mask.fill(Qt::white);
    mask.setPixel(20, 10, qRgb(0, 0, 0));
    mask.save(QString::fromStdString((folder_ / "dot.bmp").string()), "BMP");
    std::ofstream(folder_ / "broken.jpg") << "not a picture";
  }
  ~BaseDialogTest() override {
    SetFatalExitHook(previous_);
    fs::remove_all(folder_);
  }
  std::unique_ptr<SkinnedDialog> DialogWith(std::map<std::string, std::string> screen) {
    auto ini = std::make_unique<test::MapIni>();
    // A key left out of the map stays absent from the ini, which is how the tests produce a
    // missing Mask or Main.
    for (const auto& [key, value] : screen) ini->values["SCREEN/" + key] = value;
    return std::make_unique<SkinnedDialog>(nullptr, std::move(ini), folder_);
  }

  fs::path folder_;
  FatalExitHook previous_;
  std::vector<int> exitCodes_;
};

TEST_F(BaseDialogTest, MissingMaskKeyUsesTheBackgroundAsMask) {
  auto dialog = DialogWith({{"Main", "back.bmp"}});
  ASSERT_TRUE(dialog->Initialise());
  EXPECT_EQ(dialog->size(), QSize(40, 30));
  EXPECT_EQ(dialog->Shape().boundingRect(), QRect(5, 5, 30, 20));
  EXPECT_EQ(dialog->mask(), dialog->Shape());
  EXPECT_EQ(test::PixelOf(*dialog, 10, 10), qRgb(0, 0, 90));
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(BaseDialogTest, SeparateMaskGivesTheShape) {
  auto dialog = DialogWith({{"Main", "back.bmp"}, {"Mask", "dot.bmp"}});
  ASSERT_TRUE(dialog->Initialise());
  EXPECT_EQ(dialog->Shape(), QRegion(20, 10, 1, 1));
}

TEST_F(BaseDialogTest, AllWhiteMaskKeepsTheWindowRectangular) {
  QImage white(40, 30, QImage::Format_RGB32);
  white.fill(Qt::white);
  white.save(QString::fromStdString((folder_ / "white.bmp").string()), "BMP");
  auto dialog = DialogWith({{"Main", "back.bmp"}, {"Mask", "white.bmp"}});
  ASSERT_TRUE(dialog->Initialise());
  // With no mask set, Qt reports an empty region, so empty here means the whole rectangle shows.
  EXPECT_TRUE(dialog->mask().isEmpty());
}

struct MissingCase {
  const char* label;
  std::map<std::string, std::string> screen;
  // Text that must occur in the error output. It is a file name where the message gives one,
  // otherwise a word such as "background".
  const char* named;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.label; }

class MissingPictureTest : public BaseDialogTest,
                           public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPictureTest, EndsStartUpWithAFailureCodeAndNamesTheFile) {
  auto dialog = DialogWith(GetParam().screen);
  // Capture starts after the dialog is built, so the message comes from Initialise() alone.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dialog->Initialise());
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exitCodes_, std::vector<int>{kMissingSkinExitCode});
  EXPECT_NE(message.find(GetParam().named), std::string::npos) << message;
  EXPECT_FALSE(dialog->IsSkinned());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPictureTest,
    testing::Values(
        MissingCase{"MissingBackground", {{"Main", "gone.jpg"}}, "gone.jpg"},
        MissingCase{"NoMainKey", {}, "background"},
        MissingCase{"UndecodableBackground", {{"Main", "broken.jpg"}}, "broken.jpg"},
        MissingCase{
            "MissingMask", {{"Main", "back.bmp"}, {"Mask", "gone_mask.bmp"}}, "gone_mask.bmp"},
        MissingCase{"UndecodableMask", {{"Main", "back.bmp"}, {"Mask", "broken.jpg"}}, "mask"}),
    [](const testing::TestParamInfo<MissingCase>& param) {
      // The label becomes part of the test name, so it must be unique and made of letters and
      // digits.
      return std::string(param.param.label);
    });

TEST_F(BaseDialogTest, ShowingSkinsOnceAndClosingReleasesThePictures) {
  auto dialog = DialogWith({{"Main", "back.bmp"}});
  // No Initialise() call here: showing the dialog has to do the skinning itself.
  dialog->show();
  EXPECT_TRUE(dialog->IsSkinned());
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_WState_Visible));
  dialog->reject();
  EXPECT_FALSE(dialog->IsSkinned());
  dialog->show();  // the next opening skins again
  EXPECT_TRUE(dialog->IsSkinned());
  dialog->reject();
}

TEST_F(BaseDialogTest, WindowIsFrameless) {
  auto dialog = DialogWith({{"Main", "back.bmp"}});
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
}

}  // namespace
}  // namespace vardex::skin
