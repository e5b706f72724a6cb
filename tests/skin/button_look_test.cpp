/*
 * Checks the order in which ChooseLook weighs the state flags of a button, with table rows that
 * set competing flags together, and which look TextColourLook then takes the text colour from.
 */
#include "skin/core/button_look.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vardex::skin {
namespace {

struct LookCase {
  const char* what;
  ButtonState state;
  Look expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }

class ChooseLookTest : public testing::TestWithParam<LookCase> {};

TEST_P(ChooseLookTest, FirstRuleThatHoldsWins) {
  EXPECT_EQ(ChooseLook(GetParam().state), GetParam().expected) << GetParam().what;
}

// The flags run as enabled, toggle, on, pressed, hover, selected. The normal row sets on without
// toggle to show that it then counts for nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChooseLookTest,
    testing::Values(
        LookCase{
            "disabled over selected", {false, false, false, false, false, true}, Look::Disabled},
        LookCase{"disabled over toggle", {false, true, true, true, true, true}, Look::Disabled},
        LookCase{"toggle on over pressed", {true, true, true, true, false, false}, Look::ToggleOn},
        LookCase{"toggle off over hover", {true, true, false, false, true, true}, Look::ToggleOff},
        LookCase{"pressed over hover", {true, false, false, true, true, true}, Look::Pressed},
        LookCase{"hover over selected", {true, false, false, false, true, true}, Look::Hover},
        LookCase{"selected", {true, false, false, false, false, true}, Look::Selected},
        LookCase{"normal", {true, false, true, false, false, false}, Look::Normal}));

TEST(TextColourLook, ToggleLooksKeepTheNormalColour) {
  EXPECT_EQ(TextColourLook(Look::ToggleOn), Look::Normal);
  EXPECT_EQ(TextColourLook(Look::ToggleOff), Look::Normal);
  EXPECT_EQ(TextColourLook(Look::Disabled), Look::Disabled);
}

}  // namespace
}  // namespace vardex::skin
