// What the lighting panel does with each effect number: which control groups it shows, whether
// selecting it also writes the multi-colour switch, and which direction pictures it uses.
#pragma once

#include <cstdint>

namespace vardex::session {

// The groups of controls shown besides the effect list and brightness while the switch is on.
struct EffectControls {
  bool speed = false;
  bool direction = false;
  bool singleColour = false;  // 1154, 1155, 1156, 1173
  bool groupColour = false;   // colour group of effects 6 and 16: 1151, 1152, 1175, 1176
  bool options = false;       // the four option buttons of effect 17
  bool userScheme = false;    // 1198, 1159..1165
  friend bool operator==(const EffectControls&, const EffectControls&) = default;
};

// The three picture sets of the direction buttons (each with its own label rectangle).
enum class DirectionPictures { kFirst, kSecond, kThird };

// True for the effects the panel handles: 1..18 and 20. Selecting any other number (19, 0,
// above 20) writes nothing to the keyboard.
bool EffectHandled(int effect);
// Selecting the effect also writes the multi-colour switch (record offset 4).
bool EffectWritesMultiColour(int effect);
// The groups of an effect; an unhandled one shows none.
EffectControls ControlsOfEffect(int effect);
DirectionPictures DirectionPicturesOf(int effect);

}  // namespace vardex::session
