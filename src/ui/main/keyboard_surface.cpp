#include "ui/main/keyboard_surface.h"

#include <QAccessible>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

#include "skin/core/button_look.h"

namespace vardex::ui {
namespace {

// Rows drawn by one call: Qt hands a fill of many more lines to its thread pool, which for a
// keyboard-sized repaint costs more in wake-ups than it saves.
constexpr int kBandRows = 32;
// Parts whose tops lie within this many pixels of each other share a row for Tab.
constexpr int kTabRowPixels = 12;

// The canvas slot of a look (normal, hover, pressed, disabled, selected; 5 and 6 the toggle
// looks off and on).
std::size_t Slot(skin::Look look) {
  switch (look) {
    case skin::Look::Hover: return 1;
    case skin::Look::Pressed: return 2;
    case skin::Look::Disabled: return 3;
    case skin::Look::Selected: return 4;
    case skin::Look::ToggleOff: return 5;
    case skin::Look::ToggleOn: return 6;
    case skin::Look::Normal: break;
  }
  return 0;
}

template <typename Draw>
void InBands(const QRect& area, Draw draw) {
  for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
    draw(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() - top + 1)));
  }
}

}  // namespace

KeyboardSurface::KeyboardSurface(QWidget& window, const std::vector<int>& ids) : QWidget(&window) {
  setObjectName(QStringLiteral("keyboard-view"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, false);
  tooltipTimer_.setSingleShot(true);
  tooltipTimer_.setInterval(kTooltipDelayMs);
  connect(&tooltipTimer_, &QTimer::timeout, this, &KeyboardSurface::ShowTooltip);
  parts_.reserve(ids.size());
  indexById_.reserve(ids.size());
  for (int id : ids) {
    Part part;
    part.id = id;
    indexById_.emplace_back(id, static_cast<int>(parts_.size()));
    parts_.push_back(std::move(part));
  }
  // A repeated id finds its first part, as a search from the bottom would.
  std::stable_sort(indexById_.begin(), indexById_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  hide();
}

int KeyboardSurface::IndexOf(int id) const {
  const auto it =
      std::lower_bound(indexById_.begin(), indexById_.end(), id,
                       [](const auto& entry, int wanted) { return entry.first < wanted; });
  return it != indexById_.end() && it->first == id ? it->second : -1;
}

const KeyboardSurface::Part* KeyboardSurface::Find(int id) const {
  const int i = IndexOf(id);
  return i < 0 ? nullptr : &parts_[static_cast<std::size_t>(i)];
}

KeyboardSurface::Part* KeyboardSurface::Mutable(int id) {
  const int i = IndexOf(id);
  return i < 0 ? nullptr : &parts_[static_cast<std::size_t>(i)];
}

void KeyboardSurface::Place(int id, const QRect& rect, QPoint source,
                            const skin::LookCanvases& looks) {
  Part* part = Mutable(id);
  if (part == nullptr) return;
  if (part->placed) Repaint(*part);
  part->rect = rect;
  part->source = source;
  part->looks = looks;
  part->pictures = {};
  part->placed = true;
  Repaint(*part);
}

void KeyboardSurface::SetLooks(int id, const skin::LookCanvases& looks) {
  Part* part = Mutable(id);
  if (part == nullptr) return;
  bool same = true;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    same = same && looks[i].cacheKey() == part->looks[i].cacheKey();
  }
  if (same) return;
  part->looks = looks;
  part->pictures = {};
  Repaint(*part);
}

void KeyboardSurface::SetSource(int id, QPoint source) {
  Part* part = Mutable(id);
  if (part == nullptr || part->source == source) return;
  part->source = source;
  part->pictures = {};
  Repaint(*part);
}

void KeyboardSurface::SetEnabled(int id, bool enabled) {
  Part* part = Mutable(id);
  if (part == nullptr || part->enabled == enabled) return;
  part->enabled = enabled;
  if (!enabled && pressed_ == id) pressed_ = 0;
  Repaint(*part);
}

void KeyboardSurface::SetSelected(int id, bool selected) {
  Part* part = Mutable(id);
  if (part == nullptr || part->selected == selected) return;
  part->selected = selected;
  Repaint(*part);
}

void KeyboardSurface::SetMouseTransparent(int id, bool transparent) {
  if (Part* part = Mutable(id)) part->mouseTransparent = transparent;
}

void KeyboardSurface::SetToggleLooks(int id, const QPixmap& off, const QPixmap& on, bool enabled,
                                     bool isOn) {
  Part* part = Mutable(id);
  if (part == nullptr) return;
  part->toggleLooks = {off, on};
  part->pictures[5] = {};
  part->pictures[6] = {};
  part->toggleEnabled = enabled;
  part->toggleOn = isOn;
  Repaint(*part);
}

void KeyboardSurface::SetTooltipText(int id, const QString& text, bool activate) {
  Part* part = Mutable(id);
  if (part == nullptr || text.isEmpty()) return;
  part->tooltip = text;
  // Assistive technology reads the tooltip: as the description, and as the name of a part
  // whose picture carries its words.
  if (part->nameFromTooltip || part->name.isEmpty()) {
    part->nameFromTooltip = true;
    part->name = text;
  }
  part->tooltipActive = activate;
  if (!activate && hovered_ == id) {
    tooltipTimer_.stop();
    if (QToolTip::isVisible() && QToolTip::text() == text) QToolTip::hideText();
  }
}

void KeyboardSurface::SetName(int id, const QString& name) {
  Part* part = Mutable(id);
  if (part == nullptr) return;
  part->name = name;
  part->nameFromTooltip = false;
}

bool KeyboardSurface::SetTint(int id, const QColor& colour, int inset) {
  Part* part = Mutable(id);
  if (part == nullptr) return false;
  const QColor tint = (colour.isValid() && colour.alpha() > 0) ? colour : QColor();
  if (tint == part->tint && inset == part->tintInset) return false;
  part->tint = tint;
  part->tintInset = inset;
  return true;
}

void KeyboardSurface::RepaintParts(const std::vector<int>& ids) {
  std::vector<QRect> areas;
  areas.reserve(ids.size());
  for (int id : ids) {
    if (const Part* part = Find(id); part != nullptr && part->placed) areas.push_back(part->rect);
  }
  if (areas.empty()) return;
  // Added top to bottom, left to right, each rectangle extends the region's last band or starts
  // a new one, instead of a merge through the whole region.
  std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  QRegion dirty;
  for (const QRect& area : areas) dirty += area;
  dirty.translate(-pos());
  // On the screen, a preview step paints at once, in one pass of the window's backing store, and
  // saves the trip through the event queue. Before the window is first shown (while the keyboard
  // is read at start) the changes only gather, for the first paint.
  const QWindow* shown = window()->windowHandle();
  if (isVisible() && shown != nullptr && shown->isExposed()) {
    repaint(dirty);
  } else {
    update(dirty);
  }
}

void KeyboardSurface::Repaint(const Part& part) {
  if (part.placed) update(part.rect.translated(-pos()));
}

skin::Look KeyboardSurface::CurrentLook(const Part& part) const {
  const bool pressed =
      (pressed_ == part.id && hovered_ == part.id) || (spacePressed_ && focused_ == part.id);
  return skin::ChooseLook({part.enabled, part.toggleEnabled, part.toggleOn, pressed,
                           hovered_ == part.id, part.selected});
}

const KeyboardSurface::Part* KeyboardSurface::PartAt(QPoint windowPoint) const {
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    if (it->placed && !it->mouseTransparent && it->rect.contains(windowPoint)) return &*it;
  }
  return nullptr;
}

const KeyboardSurface::Part* KeyboardSurface::FocusedPart() const {
  return focused_ != 0 ? Find(focused_) : nullptr;
}

QRect KeyboardSurface::GlobalRect(const Part& part) const {
  return QRect(mapToGlobal(part.rect.topLeft() - pos()), part.rect.size());
}

void KeyboardSurface::Press(int id) {
  const Part* part = Find(id);
  if (part == nullptr || !part->placed || !part->enabled) return;
  if (click_) click_(id);
}

// --- shape

void KeyboardSurface::FitToParts() {
  QRect bounds;
  QRegion covered;
  bool opaque = true;
  for (const Part& part : parts_) {
    // A part the skin left out sits at (1,1), disabled; it is not drawn.
    if (!part.placed || (part.rect.x() == 1 && part.rect.y() == 1)) continue;
    bounds |= part.rect;
    covered += part.rect;
    const QPixmap& normal = part.looks[0];
    opaque = opaque && !normal.isNull() && !normal.hasAlphaChannel();
  }
  if (bounds.isEmpty()) return;
  setGeometry(bounds);
  setMask(covered.translated(-bounds.topLeft()));
  // Every pixel of the covered area is drawn from an opaque picture: the window need not paint
  // its own background there first.
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  show();
}

// --- painting

const QPixmap& KeyboardSurface::Picture(Part& part, skin::Look look) {
  const std::size_t slot = Slot(look);
  QPixmap& picture = part.pictures[slot];
  if (!picture.isNull()) return picture;
  const QPixmap& canvas =
      slot < part.looks.size() ? part.looks[slot] : part.toggleLooks[slot - part.looks.size()];
  if (canvas.isNull()) return picture;
  // The look's rectangle of the canvas, as far as the canvas reaches; a part reaching past it
  // shows nothing there, as a copy from beyond a picture draws nothing.
  const QRect wanted(part.source - QPoint(skin::kSourceShift, skin::kSourceShift),
                     part.rect.size());
  const QRect cut = wanted & canvas.rect();
  if (cut.isEmpty()) return picture;
  QImage image = canvas.toImage().copy(cut);
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                          : QImage::Format_RGB32);
  QImage placed(part.rect.size(), image.format());
  if (cut == wanted) {
    placed = std::move(image);
  } else {
    placed.fill(Qt::transparent);
    placed = placed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&placed);
    painter.drawImage(cut.topLeft() - wanted.topLeft(), image);
  }
  picture = QPixmap::fromImage(std::move(placed), Qt::NoFormatConversion);
  return picture;
}

void KeyboardSurface::DrawPart(QPainter& painter, Part& part, const QRect& area) {
  const skin::Look look = CurrentLook(part);
  const QPixmap& picture = Picture(part, look);
  if (!picture.isNull()) {
    InBands(area, [&](const QRect& band) {
      painter.drawPixmap(band.topLeft(), picture, band.translated(-part.rect.topLeft()));
    });
  }
  if (part.tint.isValid() && !picture.isNull()) {
    const int inset = part.tintInset;
    const QRect lit = part.rect.adjusted(inset, inset, -inset, -inset) & area;
    if (!lit.isEmpty()) InBands(lit, [&](const QRect& band) { painter.fillRect(band, part.tint); });
  }
  // Only focus that came by keyboard shows; a click leaves the picture as the skin draws it.
  if (focused_ == part.id && hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kFocusRingColour), 2, Qt::DotLine));
    painter.drawRect(QRectF(part.rect).adjusted(1, 1, -1, -1));
    painter.restore();
  }
}

void KeyboardSurface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.translate(-pos());
  const QRegion dirty = event->region().translated(pos());
  // A region's rectangles come in bands from top to bottom, so their bottoms never decrease: each
  // part looks only at the bands it reaches. Every pixel lies in one rectangle, so parts drawn in
  // their order still cover each other bottom first.
  const QRect* const begin = dirty.begin();
  const QRect* const end = dirty.end();
  for (Part& part : parts_) {
    if (!part.placed) continue;
    const QRect* area = std::lower_bound(begin, end, part.rect.top(),
                                         [](const QRect& r, int top) { return r.bottom() < top; });
    for (; area != end && area->top() <= part.rect.bottom(); ++area) {
      const QRect drawn = part.rect & *area;
      if (!drawn.isEmpty()) DrawPart(painter, part, drawn);
    }
  }
}

// --- mouse

void KeyboardSurface::SetHovered(int id) {
  if (id == hovered_) return;
  if (const Part* old = Find(hovered_)) {
    Repaint(*old);
    if (QToolTip::isVisible() && QToolTip::text() == old->tooltip) QToolTip::hideText();
  }
  tooltipTimer_.stop();
  hovered_ = id;
  if (const Part* part = Find(id)) {
    Repaint(*part);
    if (part->tooltipActive && !part->tooltip.isEmpty()) tooltipTimer_.start();
  }
}

void KeyboardSurface::ShowTooltip() {
  const Part* part = Find(hovered_);
  if (part == nullptr || !part->tooltipActive || part->tooltip.isEmpty()) return;
  QToolTip::showText(QCursor::pos(), part->tooltip, this, part->rect.translated(-pos()));
}

void KeyboardSurface::mouseMoveEvent(QMouseEvent* event) {
  const Part* part = PartAt(event->position().toPoint() + pos());
  SetHovered(part != nullptr ? part->id : 0);
  QWidget::mouseMoveEvent(event);
}

void KeyboardSurface::leaveEvent(QEvent* event) {
  SetHovered(0);
  QWidget::leaveEvent(event);
}

void KeyboardSurface::mousePressEvent(QMouseEvent* event) {
  const Part* part = PartAt(event->position().toPoint() + pos());
  if (event->button() != Qt::LeftButton || part == nullptr) {
    QWidget::mousePressEvent(event);
    return;
  }
  SetHovered(part->id);
  if (!part->enabled) return;  // a disabled key takes the press and does nothing
  pressed_ = part->id;
  if (focused_ != part->id) {
    const int old = focused_;
    focused_ = part->id;
    if (const Part* previous = Find(old)) Repaint(*previous);
  }
  Repaint(*part);
}

void KeyboardSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ == 0) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const int id = pressed_;
  pressed_ = 0;
  if (const Part* part = Find(id)) Repaint(*part);
  const Part* under = PartAt(event->position().toPoint() + pos());
  if (under != nullptr && under->id == id) Press(id);
}

bool KeyboardSurface::event(QEvent* event) {
  // The tooltip has its own 300 ms delay; the style's default delay is not used.
  if (event->type() == QEvent::ToolTip) return true;
  return QWidget::event(event);
}

// --- keyboard

std::vector<int> KeyboardSurface::TabOrder() const {
  std::vector<const Part*> order;
  for (const Part& part : parts_) {
    if (part.placed && part.enabled && !part.mouseTransparent) order.push_back(&part);
  }
  std::stable_sort(order.begin(), order.end(), [](const Part* a, const Part* b) {
    const int rowA = a->rect.y() / kTabRowPixels;
    const int rowB = b->rect.y() / kTabRowPixels;
    return rowA != rowB ? rowA < rowB : a->rect.x() < b->rect.x();
  });
  std::vector<int> ids;
  ids.reserve(order.size());
  for (const Part* part : order) ids.push_back(part->id);
  return ids;
}

void KeyboardSurface::FocusPart(int id) {
  const int old = focused_;
  focused_ = id;
  spacePressed_ = false;
  if (const Part* previous = Find(old)) Repaint(*previous);
  const Part* part = Find(id);
  if (part == nullptr) return;
  Repaint(*part);
  if (QAccessible::isActive() && hasFocus()) {
    const int index = IndexOf(id);
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
  }
}

void KeyboardSurface::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  const std::vector<int> order = TabOrder();
  if (!order.empty()) {
    const bool focusable = std::find(order.begin(), order.end(), focused_) != order.end();
    if (event->reason() == Qt::TabFocusReason || !focusable) {
      FocusPart(order.front());
    } else if (event->reason() == Qt::BacktabFocusReason) {
      FocusPart(order.back());
    } else {
      FocusPart(focused_);
    }
  }
}

void KeyboardSurface::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  spacePressed_ = false;
  if (const Part* part = Find(focused_)) Repaint(*part);
}

bool KeyboardSurface::focusNextPrevChild(bool next) {
  // Tab moves from key to key in reading order, and on to the window's next control after the
  // last one.
  const std::vector<int> order = TabOrder();
  const auto at = std::find(order.begin(), order.end(), focused_);
  if (hasFocus() && at != order.end()) {
    if (next && at + 1 != order.end()) {
      FocusPart(*(at + 1));
      return true;
    }
    if (!next && at != order.begin()) {
      FocusPart(*(at - 1));
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

void KeyboardSurface::keyPressEvent(QKeyEvent* event) {
  const std::vector<int> order = TabOrder();
  const auto at = std::find(order.begin(), order.end(), focused_);
  switch (event->key()) {
    case Qt::Key_Space:
      if (!event->isAutoRepeat() && at != order.end()) {
        spacePressed_ = true;
        if (const Part* part = Find(focused_)) Repaint(*part);
      }
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (at != order.end() && at + 1 != order.end()) FocusPart(*(at + 1));
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      if (at != order.end() && at != order.begin()) FocusPart(*(at - 1));
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void KeyboardSurface::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spacePressed_) {
    spacePressed_ = false;
    if (const Part* part = Find(focused_)) Repaint(*part);
    Press(focused_);
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace vardex::ui
