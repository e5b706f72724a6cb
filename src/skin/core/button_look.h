#pragma once
// Which prepared look an image button shows, from its interaction state.
#include <cstdint>

namespace vardex::skin {

enum class Look : std::uint8_t { Normal, Hover, Pressed, Disabled, Selected, ToggleOff, ToggleOn };

struct ButtonState {
  bool enabled = true;
  bool toggleEnabled = false;
  bool toggleOn = false;
  bool pressed = false;
  bool hover = false;
  bool selected = false;
};

// The first rule that holds wins: disabled, toggle (on or off look), pressed, hover, selected,
// normal. So a disabled button never shows its selected look, and a button in toggle mode never
// shows its pressed or hover look.
constexpr Look ChooseLook(const ButtonState& s) {
  if (!s.enabled) return Look::Disabled;
  if (s.toggleEnabled) return s.toggleOn ? Look::ToggleOn : Look::ToggleOff;
  if (s.pressed) return Look::Pressed;
  if (s.hover) return Look::Hover;
  if (s.selected) return Look::Selected;
  return Look::Normal;
}

// The text colour follows the look, except that both toggle looks keep the normal colour.
constexpr Look TextColourLook(Look look) {
  return (look == Look::ToggleOff || look == Look::ToggleOn) ? Look::Normal : look;
}

// A state canvas is larger than the client area it serves, so that every button's source
// rectangle lies inside it.
inline constexpr int kCanvasMargin = 100;

// A button at source position (x, y) copies its client rectangle from (x - 1, y - 1) of a state
// canvas: skin rectangles count from 1 where picture pixels count from 0.
inline constexpr int kSourceShift = 1;

}  // namespace vardex::skin
