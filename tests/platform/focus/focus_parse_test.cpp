// What the focus sources take from the desktop: sway's window events and trees, X11's WM_CLASS,
// and the cleaning of texts that come from other programs.
#include <gtest/gtest.h>

#include <string>

#include "platform/focus/focus_text.h"
#include "platform/focus/sway_focus_source.h"

namespace vardex::platform::focus {
namespace {

// Without an `expected` value the payload must yield no focus at all, which differs from a focused
// window with an empty title.
struct EventCase {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string payload;
  std::optional<FocusedWindow> expected;
};

class SwayWindowEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(SwayWindowEvent, FocusOrNothing) {
  EXPECT_EQ(FocusOfWindowEvent(GetParam().payload), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwayWindowEvent,
    ::testing::Values(
        EventCase{
            "WaylandFocus",
            R"({"change":"focus","container":{"app_id":"foot","name":"~ vim","focused":true}})",
            FocusedWindow{{"foot"}, "~ vim"}},
        EventCase{"XwaylandFocus",
                  R"({"change":"focus","container":{"app_id":null,"name":"Doc",)"
                  R"("window_properties":{"class":"Gimp","instance":"gimp"}}})",
                  FocusedWindow{{"gimp", "Gimp"}, "Doc"}},
        EventCase{"TitleOfFocused",
                  R"({"change":"title","container":{"app_id":"a","name":"t2","focused":true}})",
                  FocusedWindow{{"a"}, "t2"}},
        EventCase{"TitleOfAnother",
                  R"({"change":"title","container":{"app_id":"a","name":"t2","focused":false}})",
                  std::nullopt},
        EventCase{"NewWindow", R"({"change":"new","container":{"app_id":"a"}})", std::nullopt},
        EventCase{"NoIds", R"({"change":"focus","container":{"name":"x"}})", std::nullopt},
        EventCase{"WrongTypes", R"({"change":"focus","container":{"app_id":7,"name":[]}})",
                  std::nullopt},
        EventCase{"ControlCharactersCleaned",
                  "{\"change\":\"focus\",\"container\":{\"app_id\":\"a\\u0007b\"}}",
                  FocusedWindow{{"a\xEF\xBF\xBD"
                                 "b"},
                                ""}},
        EventCase{"NotJson", "{\"change\":", std::nullopt},
        EventCase{"TooDeep", std::string(5000, '[') + std::string(5000, ']'), std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// The floating window A2 repeats the id of the tiled alpha, so three leaves must give two entries,
// in tree order.
TEST(SwayTree, FocusedAndOpenWindows) {
  const std::string tree = R"({"type":"root","nodes":[{"type":"output","nodes":[
      {"type":"workspace","nodes":[{"app_id":"alpha","name":"A","focused":false},
                                   {"app_id":"beta","name":"B","focused":true}],
       "floating_nodes":[{"app_id":"alpha","name":"A2"}]}]}]})";
  EXPECT_EQ(FocusedInTree(tree), (FocusedWindow{{"beta"}, "B"}));
  const std::vector<FocusedWindow> windows = WindowsInTree(tree);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].ids, std::vector<std::string>{"alpha"});
  EXPECT_EQ(windows[1].ids, std::vector<std::string>{"beta"});
  EXPECT_EQ(FocusedInTree(R"({"nodes":[]})"), std::nullopt);
}

TEST(X11Texts, WmClassAndTitles) {
  // The explicit length 16 keeps the zero bytes (5 + 1 + 9 + 1), where a plain literal would stop
  // after xterm.
  EXPECT_EQ(SplitWmClass(std::string("xterm\0AlphaTerm\0", 16)),
            (std::vector<std::string>{"xterm", "AlphaTerm"}));
  // An empty instance is dropped, and text after the second string is ignored.
  EXPECT_EQ(SplitWmClass(std::string("\0Only\0extra\0", 12)), std::vector<std::string>{"Only"});
  EXPECT_EQ(SplitWmClass(std::string(1000, 'x')).front().size(), kMaxWindowIdBytes);
  // 0xE9 becomes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
  EXPECT_EQ(Latin1ToUtf8("caf\xE9", 100), "caf\xC3\xA9");
  // A cut never splits a character.
  EXPECT_EQ(CleanUtf8("ab\xC3\xA9", 3), "ab");
  // The byte 0xFF never occurs in UTF-8 and is replaced by U+FFFD. The literal is split because b
  // is a hex digit and would join the escape.
  EXPECT_EQ(CleanUtf8("a\xFF"
                      "b",
                      100),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace vardex::platform::focus
