/*
 * Answers fixed questions about an effect number, from one table built at compile time and a few
 * range checks.
 */
#include "session/lighting_effects.h"

#include <array>
#include <cstddef>

namespace vardex::session {
namespace {

constexpr int kLastEffect = 20;
constexpr int kUnhandledEffect = 19;

// Indexed by effect number; entry 0 and 19 stay empty.
constexpr std::array<EffectControls, kLastEffect + 1> kControls = [] {
  // Entries not set below keep every group off. The table has 21 entries, so an effect number is
  // its own index.
  std::array<EffectControls, kLastEffect + 1> table{};
  for (int e : {1, 2, 3}) table[e] = {.speed = true, .direction = true, .singleColour = true};
  table[4] = {.speed = true};
  for (int e : {5, 7, 8, 9, 10, 13, 14, 15}) table[e] = {.speed = true, .singleColour = true};
  table[6] = {.groupColour = true};
  table[11] = {.speed = true};
  table[12] = {.speed = true, .direction = true};
  table[16] = {.groupColour = true};
  table[17] = {.options = true};
  table[18] = {.direction = true};
  table[20] = {.userScheme = true};
  return table;
}();

}  // namespace

bool EffectHandled(int effect) {
  return effect >= 1 && effect <= kLastEffect && effect != kUnhandledEffect;
}

// Matches the effects with the single-colour group except 10, which shows that group but writes
// only its number when selected.
bool EffectWritesMultiColour(int effect) {
  switch (effect) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 13:
    case 14:
    case 15: return true;
    default: return false;
  }
}

EffectControls ControlsOfEffect(int effect) {
  // Must come before the lookup: a number such as -1 or 21 would index outside the table.
  if (!EffectHandled(effect)) return {};
  return kControls[static_cast<size_t>(effect)];
}

DirectionPictures DirectionPicturesOf(int effect) {
  if (effect >= 1 && effect <= 3) return DirectionPictures::kSecond;
  if (effect == 12) return DirectionPictures::kThird;
  return DirectionPictures::kFirst;
}

}  // namespace vardex::session
