// What the lighting panel shows of the current profile's lighting record, as plain data. The
// panel's controls are drawn from it; the keyboard is written field by field (lighting_io.h).
#pragma once

#include <cstdint>

#include "devicemodel/lighting_record.h"
#include "devicemodel/rgb.h"

namespace vardex::devicemodel {

struct LightingPanelState {
  uint8_t effect = 0;
  uint8_t brightness = 0;
  uint8_t speed = 0;
  uint8_t direction = 0;
  bool multiColour = false;
  // The colour is kept three times: as shown, as last chosen with the single-colour button and
  // as last chosen in the multi-colour group.
  Rgb colourShown;
  Rgb colourSingle;
  Rgb colourMulti;
  uint8_t reportRate = 0;  // 0..3
  uint8_t effectOption = 0;
  uint8_t secondMultiColour = 0;  // 0 or 1
  // The trigger choice: exactly one of the two is set.
  bool triggerFirst = true;
  bool triggerSecond = false;
  Rgb colour2;
  bool colour2Multi = false;
  Rgb colour3;
  bool colour3Multi = false;
};

// Takes a lighting record into the panel state. Fields with a guarded meaning keep their old
// value when the record's byte is out of it: the second multi-colour switch (only for effect 7
// and bytes 0 or 1) and the trigger choice (only bytes 0 or 1). The report rate is limited to 3.
void TakeRecordIntoPanel(const LightingRecord& record, LightingPanelState& panel);

// How a lighting read treats the stored lighting switch ("KEYCOLOR"/"DengCheck", 1 = on).
enum class LightingReadKind {
  kProfileLoadAtConnection,  // the switch becomes on exactly when the stored value is 1
  kOther,                    // the switch is only ever turned on (stored value 1)
};
bool LightingSwitchAfterRead(bool lightingSwitch, int storedValue, LightingReadKind kind);

}  // namespace vardex::devicemodel
