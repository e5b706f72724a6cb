#include "skin/qt/fatal_exit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vardex::skin {
namespace {

// A missing skin picture ends the process at once: the message and exit code 2, and no exit
// handler (nor static destructor) runs while device threads may still be at work.
TEST(FatalExitDeathTest, EndsAtOnceWithTheMessageAndCodeTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FatalExitHook previous = SetFatalExitHook({});
  EXPECT_EXIT(
      {
        std::atexit([] { std::_Exit(99); });
        EndForMissingSkinPicture(QStringLiteral("background"), QStringLiteral("Main.bmp"));
      },
      ::testing::ExitedWithCode(kMissingSkinExitCode), "background picture \"Main.bmp\"");
  SetFatalExitHook(previous);
}

}  // namespace
}  // namespace vardex::skin
