/*
 * Translates between the skin's keyboard buttons and the window's control ids, and tells which
 * controls start disabled. The arithmetic relies on consecutive ids within each group.
 */
#include "ui/main/keyboard_view_parts.h"

#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"

namespace vardex::ui {

int ControlIdOf(const skin::KeyboardSkinButton& button) {
  using Part = skin::KeyboardPart;
  const auto index = static_cast<std::size_t>(button.index);
  switch (button.part) {
    case Part::AbIndicator: return kIdLockAb;
    // G and D keys count from 1, the other indexed parts from 0.
    case Part::GKey: return kGKeyControlIds[index - 1];
    case Part::FlipIndicator: return kIdFlipIndicator;
    case Part::DKey: return kIdD1 + button.index - 1;
    case Part::Key: return kViewKeys[index].controlId;
    case Part::Fn: return kIdFn;
    case Part::FlipButton: return kIdFlipLeft + button.index;
    case Part::LockIndicator: return kIdLockCaps + button.index;
    case Part::Arrow: return kIdArrowLeft + button.index;
  }
  // 0 stands for no control.
  return 0;
}

bool StartsDisabled(int controlId) {
  const int g = GKeyOfControl(controlId);
  // g is 0 for anything but a G key, so other controls fall through.
  if (g > kVisibleGKeys) return true;
  if (DKeyOfControl(controlId) != 0) return true;
  return controlId == kIdFlipIndicator || controlId == kIdLockCaps || controlId == kIdLockNum ||
         controlId == kIdLockScroll;
}

int DKeyOfControl(int controlId) {
  // The first D key gives 1; the id after the sixth gives 7, hence 0.
  const int n = controlId - kIdD1 + 1;
  return (n >= 1 && n <= kDKeyCount) ? n : 0;
}

}  // namespace vardex::ui
