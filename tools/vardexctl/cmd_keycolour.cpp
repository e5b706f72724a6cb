// vardexctl keycolour INDEX #rrggbb [--profile P]: lights one key light (colour index
// 0..169) of profile P in the given colour, in its own BeginConfig/EndConfig bracket.
#include <charconv>
#include <string>

#include "commands.h"
#include "device/result_codes.h"
#include "devicemodel/key_colour_image.h"
#include "devicemodel/rgb.h"

namespace vardex::ctl {

namespace {

// The whole text must be the number: "12x" stops at the x, so ptr is not end and it is refused, as
// is a value too large for int. "-1" does parse and is caught by the range check instead.
std::optional<int> ParseColourIndex(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  if (value < 0 || value > devicemodel::kMaxColourIndex) return std::nullopt;
  return value;
}

}  // namespace

int RunKeyColour(CtlContext& context) {
  const auto& positional = context.Args().positional;
  // Both arguments are checked before Connect, so a mistyped index or colour is reported without a
  // keyboard attached.
  if (positional.size() != 2) return CtlContext::Fail("keycolour takes INDEX #rrggbb", kExitUsage);
  const auto index = ParseColourIndex(positional[0]);
  if (!index) {
    return CtlContext::Fail(
        "keycolour: INDEX must be 0.." + std::to_string(devicemodel::kMaxColourIndex), kExitUsage);
  }
  const auto colour = devicemodel::ParseHexColour(positional[1]);
  if (!colour) return CtlContext::Fail("keycolour: the colour must be #rrggbb", kExitUsage);
  if (const int code = context.Connect(); code != kExitOk) return code;
  devicemodel::KeyColourImage image;
  // The image is built new here, not read from the keyboard, and this is the one colour the
  // command sets in it. The write below must therefore be given the same index.
  image.SetColour(context.ProfileIndex(), *index, *colour);
  const device::DeviceResult result = devicemodel::WriteKeyColour(context.Link(), image, *index);
  if (result != device::DeviceResult::Ok) {
    return CtlContext::FailWithResult("writing key colour " + positional[0], result);
  }
  context.NoteConfigurationWritten();
  return kExitOk;
}

}  // namespace vardex::ctl
