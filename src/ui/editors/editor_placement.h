// Where the key editor opens: beside the clicked key, below and to its right when that fits on the
// key's screen, else above, else to its left; centred in macro-only mode.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vardex::ui::editors {

// `button` and `screen` in global coordinates; the position is the dialog's top-left corner.
// Edges follow the key's rectangle as the system measures it: right = x + width, bottom =
// y + height.
QPoint EditorPosition(bool macroOnly, const QRect& button, QSize dialog, const QRect& screen);

}  // namespace vardex::ui::editors
