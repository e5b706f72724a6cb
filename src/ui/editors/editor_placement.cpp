/*
 * Picks the dialog's top-left corner by measuring the free room on each side of the key, in
 * screen-relative numbers, and adding the screen's origin back at the end.
 */
#include "ui/editors/editor_placement.h"

namespace vardex::ui::editors {

QPoint EditorPosition(bool macroOnly, const QRect& button, QSize dialog, const QRect& screen) {
  const int sw = screen.width();
  const int sh = screen.height();
  const int w = dialog.width();
  const int h = dialog.height();
  const QPoint origin = screen.topLeft();
  if (macroOnly) return origin + QPoint((sw - w) / 2, (sh - h) / 2);
  // The key's edges relative to its screen.
  const int left = button.x() - origin.x();
  const int top = button.y() - origin.y();
  const int right = left + button.width();
  const int bottom = top + button.height();
  if (sw - right >= w) {
    if (sh - bottom >= h) return origin + QPoint(right, bottom);
    if (top >= h) return origin + QPoint(right, top - h);
  }
  // On a 1920x1080 screen at (0, 0), a 50x50 key at (1700, 900) leaves 170 to its right, so a
  // 600x400 dialog goes to (1100, 500).
  if (left >= w) {
    if (sh - bottom >= h) return origin + QPoint(left - w, bottom);
    if (top >= h) return origin + QPoint(left - w, top - h);
  }
  return origin + QPoint(right, bottom);
}

}  // namespace vardex::ui::editors
