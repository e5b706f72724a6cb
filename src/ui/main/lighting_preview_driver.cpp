/*
 * Step feeds the current inputs to the preview engine and hands the changed buttons to the
 * keyboard view, while RequestRestart, Clear and InputsChanged mark a draw as pending and call
 * wake_, so that WantsTicks can keep the timer going until it is drawn.
 */
#include "ui/main/lighting_preview_driver.h"

#include "ui/main/keyboard_view.h"

namespace vardex::ui {

LightingPreviewDriver::LightingPreviewDriver(KeyboardView& view, PreviewSources sources)
    : view_(view), sources_(std::move(sources)) {}

void LightingPreviewDriver::Step() {
  // Reset even when the switch is off, so a pending draw never outlasts the next step.
  drawPending_ = false;
  const bool on = sources_.lightingOn && sources_.lightingOn();
  if (!on || !sources_.panel) return;
  const std::span<const uint8_t> scheme =
      sources_.schemeColours ? sources_.schemeColours() : std::span<const uint8_t>();
  engine_.Tick(on, sources_.panel(), scheme);
  ShowChanged();
}

void LightingPreviewDriver::RequestRestart() {
  engine_.RequestRestart();
  Wake();
}

void LightingPreviewDriver::Clear() {
  engine_.Clear();
  ShowChanged();
  Wake();
}

void LightingPreviewDriver::InputsChanged() { Wake(); }

bool LightingPreviewDriver::WantsTicks() const {
  if (!sources_.lightingOn || !sources_.lightingOn() || !sources_.panel) return false;
  return drawPending_ || devicemodel::preview::EffectAnimates(sources_.panel().effect);
}

void LightingPreviewDriver::Wake() {
  drawPending_ = true;
  if (wake_) wake_();
}

void LightingPreviewDriver::ShowChanged() {
  view_.ShowPreviewColours(engine_.Colours(), engine_.ChangedButtons());
}

}  // namespace vardex::ui
