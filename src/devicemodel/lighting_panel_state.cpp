/*
 * Turns a raw lighting record into the values the panel shows, and works out the lighting switch
 * from its stored value. It works on its arguments alone and sends nothing to the keyboard.
 */
#include "devicemodel/lighting_panel_state.h"

#include <algorithm>

namespace vardex::devicemodel {

void TakeRecordIntoPanel(const LightingRecord& record, LightingPanelState& panel) {
  const std::span<const uint8_t> bytes(record);
  panel.effect = record[kLightEffect];
  panel.brightness = record[kLightBrightness];
  panel.speed = record[kLightSpeed];
  panel.direction = record[kLightDirection];
  // The triple takes bytes 5 to 7, inside the fixed 42-byte record, so the result is used
  // unchecked.
  const Rgb colour = *ReadRgb(bytes, kLightColour);
  panel.colourShown = colour;
  panel.colourSingle = colour;
  panel.colourMulti = colour;
  panel.reportRate = std::min(record[kLightReportRate], kMaxReportRate);
  panel.effectOption = record[kLightEffectOption];
  const uint8_t second = record[kLightMultiColour2];
  // panel.effect already holds this record's effect here, so the assignment above must come first.
  if (panel.effect == kEffectWithSecondMultiColour && second <= 1) {
    panel.secondMultiColour = second;
  }
  const uint8_t trigger = record[kLightTrigger];
  if (trigger <= 1) {
    panel.triggerFirst = trigger == 0;
    panel.triggerSecond = trigger == 1;
  }
  panel.multiColour = record[kLightMultiColour] != 0;
  panel.colour2 = *ReadRgb(bytes, kLightColour2);
  panel.colour2Multi = record[kLightColour2Multi] != 0;
  panel.colour3 = *ReadRgb(bytes, kLightColour3);
  panel.colour3Multi = record[kLightColour3Multi] != 0;
}

bool LightingSwitchAfterRead(bool lightingSwitch, int storedValue, LightingReadKind kind) {
  if (kind == LightingReadKind::kProfileLoadAtConnection) return storedValue == 1;
  // A stored 0 leaves a switch that is on as it was.
  return lightingSwitch || storedValue == 1;
}

}  // namespace vardex::devicemodel
