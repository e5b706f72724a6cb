/*
 * Collects one key id for each row of the view when constructed, in row order.
 */
#include "session/headless_key_buttons.h"

#include "keys/key_ids.h"
#include "skin/core/skin_catalogue.h"

namespace vardex::session {

HeadlessKeyButtons::HeadlessKeyButtons() {
  for (const uint16_t row : skin::KeyboardKeyRows()) ids_.push_back(keys::KeyOfRow(row));
}

}  // namespace vardex::session
