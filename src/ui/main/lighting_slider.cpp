/*
 * Turns a pointer position or a key into one of kPositions steps and paints the picture for that
 * step, stretched over the whole widget. Mouse and key handlers all go through MoveTo, which
 * clamps, repaints and emits; SetPosition does the same without the signal, so a refresh cannot
 * echo back as a user's move.
 */
#include "ui/main/lighting_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vardex::ui {

LightingSlider::LightingSlider(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void LightingSlider::SetPictures(const std::array<QPixmap, kPositions>& pictures) {
  pictures_ = pictures;
  update();
}

void LightingSlider::SetPosition(int position) {
  position = std::clamp(position, 0, kPositions - 1);
  if (position == position_) return;
  position_ = position;
  update();
}

// position_ is stored before the signal goes out, so a slot that reads Position() gets the new
// value.
void LightingSlider::MoveTo(int position) {
  position = std::clamp(position, 0, kPositions - 1);
  if (position == position_) return;
  position_ = position;
  update();
  emit PositionMoved(position_);
}

// With a width of 216 the track is 200: x = 60 gives 52 / 200 = 0.26, times 5 is 1.3, so position
// 1. Inside the margins the result can fall outside 0..5, which MoveTo clamps.
int LightingSlider::PositionAt(int x) const {
  // The level pictures put the knob of position p at 8 + p/5 of the track between 8 px margins.
  const double track = std::max(1, width() - 16);
  const double fraction = (x - 8) / track;
  return static_cast<int>(std::lround(fraction * (kPositions - 1)));
}

void LightingSlider::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPixmap& picture = pictures_[static_cast<size_t>(position_)];
  if (!picture.isNull()) painter.drawPixmap(rect(), picture);
}

void LightingSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MoveTo(PositionAt(event->position().toPoint().x()));
}

void LightingSlider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveTo(PositionAt(event->position().toPoint().x()));
}

void LightingSlider::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: MoveTo(position_ - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Up: MoveTo(position_ + 1); break;
    case Qt::Key_Home: MoveTo(0); break;
    case Qt::Key_End: MoveTo(kPositions - 1); break;
    default: QWidget::keyPressEvent(event); return;
  }
}

}  // namespace vardex::ui
