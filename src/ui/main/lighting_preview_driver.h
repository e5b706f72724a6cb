// Drives the lighting preview from the main window's 50 ms preview timer: one tick of the engine
// with the lighting panel's state and the current profile's per-key colours, then the keyboard
// view takes the colours of the buttons that changed. Nothing is sent to the keyboard.
//
// User-interface thread only. The lighting panel asks for a restart when an effect is selected
// and clears the preview when the lighting switch turns on or off.
#pragma once

#include <functional>
#include <span>

#include "devicemodel/lighting_panel_state.h"
#include "devicemodel/preview/lighting_preview.h"

namespace vardex::ui {

class KeyboardView;

// Where a tick takes its inputs from; each is read at every tick.
struct PreviewSources {
  std::function<bool()> lightingOn;
  std::function<const devicemodel::LightingPanelState&()> panel;
  // The 512 bytes of the profile shown (the user colour effect paints them as they are).
  std::function<std::span<const uint8_t>()> schemeColours;
};

class LightingPreviewDriver {
 public:
  LightingPreviewDriver(KeyboardView& view, PreviewSources sources);

  // One preview step (timer 1052): with the switch off nothing changes on the view.
  void Step();
  // The next step starts every animation from its zero state.
  void RequestRestart() { engine_.RequestRestart(); }
  // Every key button dark at once (the switch was turned on or off).
  void Clear();

  const devicemodel::preview::LightingPreview& Engine() const { return engine_; }

 private:
  void ShowChanged();

  KeyboardView& view_;
  PreviewSources sources_;
  devicemodel::preview::LightingPreview engine_;
};

}  // namespace vardex::ui
