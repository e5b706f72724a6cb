#include "session/headless_key_buttons.h"

#include "keys/key_ids.h"
#include "skin/core/skin_catalogue.h"

namespace vardex::session {

HeadlessKeyButtons::HeadlessKeyButtons() {
  for (const uint16_t row : skin::keyboardKeyRows()) ids_.push_back(keys::keyOfRow(row));
}

}  // namespace vardex::session
