#pragma once
// The physical keyboard drawn in the main window: every key with its skin key, legends and
// place in key units (1 unit = the pitch of a letter key).
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

namespace vardex::skingen {

struct KeyCapSpec {
  std::string skinKey;  // "KEY_01E", "KEY_FN", "FUNC_G1", "KEY_D1"
  QString legend;
  QString shifted;       // small upper legend, may be empty
  QRectF units;          // x, y, w, h in key units
  int colourIndex = -1;  // position in the per-key colour image; -1 for keys without one
};

// The 105 keys and Fn, in rows; G keys and D keys are not included.
std::vector<KeyCapSpec> KeyboardCaps();

}  // namespace vardex::skingen
