// Drives the lighting preview from the main window's 50 ms preview timer: one tick of the engine
// with the lighting panel's state and the current profile's per-key colours, then the keyboard
// view takes the colours of the buttons that changed. Nothing is sent to the keyboard.
//
// The timer runs only while there is something to show: with the lighting switch on, an effect
// that moves ticks every period; a still one (EffectAnimates) is drawn once after each change of
// what it shows and then lets the timer rest.
//
// User-interface thread only. The lighting panel asks for a restart when an effect is selected,
// clears the preview when the lighting switch turns on or off and tells of other changes.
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

  // Told whenever the preview has something new to show, so that its timer starts.
  void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }

  // One preview step (timer 1052): with the switch off nothing changes on the view.
  void Step();
  // The next step starts every animation from its zero state.
  void RequestRestart();
  // Every key button dark at once (the switch was turned on or off).
  void Clear();
  // Something the preview shows changed (a colour, the multi-colour switch, the effect the
  // keyboard reports): the next step draws it even for a still effect.
  void InputsChanged();
  // A step of the window's timer ran (by Step() or by a replacement the window was given).
  void StepTaken() { drawPending_ = false; }
  // Whether the timer has work: the switch is on and the effect moves or has not been drawn
  // since it last changed.
  bool WantsTicks() const;

  const devicemodel::preview::LightingPreview& Engine() const { return engine_; }

 private:
  void ShowChanged();
  void Wake();

  KeyboardView& view_;
  PreviewSources sources_;
  devicemodel::preview::LightingPreview engine_;
  std::function<void()> wake_;
  bool drawPending_ = true;
};

}  // namespace vardex::ui
