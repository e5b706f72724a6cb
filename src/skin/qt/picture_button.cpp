/*
 * Paints a button from skin pictures and keeps the state that decides which one shows. Setters and
 * mouse events store state and schedule a repaint, some setters only when asked; paintEvent then
 * takes the look from CurrentLook and its picture from CanvasFor, and draws picture, caption and
 * focus ring in that order. A tinted button goes through ComposedFace, which caches picture and
 * caption so that a change of tint alone does not rebuild them. The draw callback runs last.
 * Tooltips use a timer of their own, started on enter and stopped on leave.
 */
#include "skin/qt/picture_button.h"

#include "skin/qt/skin_fonts.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QToolTip>

namespace vardex::skin {
namespace {

// Right wins over centre when both bits are set. Vertical alignment counts only for single-line
// text: kFormatBottom without kFormatSingleLine still gives top-aligned text.
int QtTextFlags(unsigned format) {
  int flags = 0;
  if (format & PictureButton::kFormatRight) {
    flags |= Qt::AlignRight;
  } else if (format & PictureButton::kFormatCenter) {
    flags |= Qt::AlignHCenter;
  } else {
    flags |= Qt::AlignLeft;
  }
  if (format & PictureButton::kFormatSingleLine) {
    flags |= Qt::TextSingleLine;
    if (format & PictureButton::kFormatBottom) {
      flags |= Qt::AlignBottom;
    } else if (format & PictureButton::kFormatVCenter) {
      flags |= Qt::AlignVCenter;
    } else {
      flags |= Qt::AlignTop;
    }
  } else {
    flags |= Qt::AlignTop;
    if (format & PictureButton::kFormatWordBreak) flags |= Qt::TextWordWrap;
  }
  return flags;
}

}  // namespace

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover, false);
  // Reachable with Tab and pressed with Space, as every button of the desktop is.
  setFocusPolicy(Qt::StrongFocus);
  tooltipTimer_.setSingleShot(true);
  tooltipTimer_.setInterval(kTooltipDelayMs);
  connect(&tooltipTimer_, &QTimer::timeout, this, &PictureButton::ShowTooltip);
}

void PictureButton::SetPictures(int x, int y, const QPixmap& normal, const QPixmap& hover,
                                const QPixmap& pressed, const QPixmap& disabled,
                                const QPixmap& selected, bool redraw) {
  source_ = QPoint(x, y);
  // Passes false so that the one repaint request comes from the end of this method, under the
  // caller's flag.
  SetCanvases(normal, hover, pressed, disabled, selected, false);
  hover_ = false;
  setDown(false);
  RedrawIf(redraw);
}

void PictureButton::SetCanvases(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                                const QPixmap& disabled, const QPixmap& selected, bool redraw) {
  // The order must match the slot indices CanvasFor uses. Hover and press are reset below, so a
  // button under a resting pointer shows no hover look until the pointer enters again.
  canvases_ = {normal, hover, pressed, disabled, selected};
  hover_ = false;
  setDown(false);
  RedrawIf(redraw);
}

// The key is reset with the face, and no repaint is requested. A later paint finds a null picture
// and skips both picture and tint.
void PictureButton::ReleaseLooks() {
  canvases_ = {};
  toggleOff_ = QPixmap();
  toggleOn_ = QPixmap();
  face_ = QPixmap();
  faceKey_ = FaceKey{};
}

void PictureButton::SetToggleLooks(const QPixmap& offCanvas, const QPixmap& onCanvas,
                                   bool toggleEnabled, bool isOn, bool redraw) {
  toggleOff_ = offCanvas;
  toggleOn_ = onCanvas;
  toggleEnabled_ = toggleEnabled;
  toggleIsOn_ = isOn;
  RedrawIf(redraw);
}

void PictureButton::SetSelected(bool selected, bool redraw) {
  selected_ = selected;
  RedrawIf(redraw);
}

void PictureButton::SetOutline(const QColor& colour, int percentage, bool enabled) {
  outlineColour_ = colour;
  outline_ = enabled;
  outlinePercent_ = (enabled && percentage > kOutlineCap) ? kOutlineCap : percentage;
  update();
}

void PictureButton::SetTextStyle(bool enabled, int points, const QString& face,
                                 const QColor& normal, const QColor& hover, const QColor& pressed,
                                 const QColor& disabled, const QColor& selected, unsigned format) {
  textEnabled_ = enabled;
  fontPoints_ = points;
  fontFace_ = face;
  textColours_ = {normal, hover, pressed, disabled, selected};
  textFormat_ = format;
  // Stands in FaceKey for the text settings; a setter that changed them without counting up would
  // leave a tinted button with its old caption.
  ++textStyleVersion_;
  update();
}

void PictureButton::SetTextOffsets(int left, int right, int top, int bottom) {
  offsetLeft_ = left;
  offsetRight_ = right;
  offsetTop_ = top;
  offsetBottom_ = bottom;
  ++textStyleVersion_;
  update();
}

void PictureButton::SetTextAngle(int tenthsOfDegree, bool rotated) {
  textAngle_ = tenthsOfDegree;
  rotatedText_ = rotated;
  ++textStyleVersion_;
  update();
}

void PictureButton::SetTooltipText(const QString& text, bool activate) {
  if (text.isEmpty()) return;
  tooltipText_ = text;
  // Assistive technology reads the tooltip: as the description, and as the name of a button
  // whose picture carries its words.
  setAccessibleDescription(text);
  // A name set elsewhere is kept; one taken from a tooltip follows later tooltips.
  if (accessibleNameFromTooltip_ || accessibleName().isEmpty()) {
    accessibleNameFromTooltip_ = true;
    setAccessibleName(text);
  }
  tooltipActive_ = activate;
  if (!activate) {
    tooltipTimer_.stop();
    // The application shows one tooltip at a time, so the text is compared to avoid hiding another
    // widget's.
    if (QToolTip::isVisible() && QToolTip::text() == text) QToolTip::hideText();
  }
}

void PictureButton::SetDrawCallback(DrawCallback callback) { drawCallback_ = std::move(callback); }

bool PictureButton::SetTint(const QColor& colour, int inset, bool redraw) {
  // Invalid and fully transparent colours both become the invalid colour, so switching between
  // them with the same inset returns false and repaints nothing.
  const QColor tint = (colour.isValid() && colour.alpha() > 0) ? colour : QColor();
  if (tint == tint_ && inset == tintInset_) return false;
  tint_ = tint;
  tintInset_ = inset;
  if (!tint_.isValid()) face_ = {};  // only tinted buttons keep a composed face
  RedrawIf(redraw);
  return true;
}

Look PictureButton::CurrentLook() const {
  return ChooseLook({isEnabled(), toggleEnabled_, toggleIsOn_, isDown(), hover_, selected_});
}

const QPixmap& PictureButton::CanvasFor(Look look) const {
  switch (look) {
    case Look::Disabled: return canvases_[kDisabled];
    case Look::ToggleOn: return toggleOn_;
    case Look::ToggleOff: return toggleOff_;
    case Look::Pressed: return canvases_[kPressed];
    case Look::Hover: return canvases_[kHover];
    case Look::Selected: return canvases_[kSelected];
    case Look::Normal: break;
  }
  return canvases_[kNormal];
}

QSize PictureButton::sizeHint() const { return size(); }

void PictureButton::RedrawIf(bool redraw) {
  if (redraw) update();
}

void PictureButton::paintEvent(QPaintEvent* /*event*/) {
  const Look look = CurrentLook();
  const QPixmap& canvas = CanvasFor(look);
  QPainter painter(this);
  if (outline_) {
    painter.setPen(QPen(outlineColour_, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is two pixels wide and centred on the line, so the inset of one keeps the whole
    // outline inside the button.
    painter.drawRect(QRect(1, 1, width() - 2, height() - 2));
  } else if (!canvas.isNull()) {
    if (tint_.isValid()) {
      // A tinted button is repainted with every change of its light: its look and caption come
      // from the composed face, built again only when one of them changed.
      painter.drawPixmap(QPoint(0, 0), ComposedFace(look, canvas));
      // Laid over the cached face, so the tint needs no place in FaceKey. On a 40 x 30 button an
      // inset of 3 tints 34 x 24 pixels.
      painter.fillRect(rect().adjusted(tintInset_, tintInset_, -tintInset_, -tintInset_), tint_);
      DrawFocusRing(painter);
      painter.end();
      if (drawCallback_) {
        drawCallback_(this, canvas.cacheKey() == canvases_[kNormal].cacheKey());
      }
      return;
    }
    DrawCanvas(painter, canvas);
  }
  if (textEnabled_) DrawText(painter, look);
  DrawFocusRing(painter);
  // Ended first so that the callback can open its own painter on the button. Copies of a pixmap
  // share a cache key, so the second argument is also true when another look uses the normal
  // picture.
  painter.end();
  if (drawCallback_) {
    const QPixmap& normal = canvases_[kNormal];
    drawCallback_(this, !canvas.isNull() && canvas.cacheKey() == normal.cacheKey());
  }
}

void PictureButton::DrawFocusRing(QPainter& painter) const {
  // Only focus that came by keyboard shows; a click leaves the picture as the skin draws it.
  if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgba(kFocusRingColour), 2, Qt::DotLine));
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  painter.restore();
}

void PictureButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void PictureButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

void PictureButton::DrawCanvas(QPainter& painter, const QPixmap& canvas) const {
  const QPoint origin = source_ - QPoint(kSourceShift, kSourceShift);
  painter.drawPixmap(QPoint(0, 0), canvas, QRect(origin, size()));
}

// Returns the stored face while the key matches. The reference is good until a rebuild,
// ReleaseLooks or an invalid tint replaces the face.
const QPixmap& PictureButton::ComposedFace(Look look, const QPixmap& canvas) {
  const qreal ratio = devicePixelRatioF();
  const FaceKey key{look,   canvas.cacheKey(), source_,    size(), ratio,
                    text(), textStyleVersion_, isEnabled()};
  if (!face_.isNull() && key == faceKey_) return face_;
  // Sized in device pixels and then given the ratio, so drawing goes on in widget coordinates: 40
  // x 30 at 1.5 makes a 60 x 45 pixmap.
  QPixmap face(size() * ratio);
  face.setDevicePixelRatio(ratio);
  face.fill(canvas.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::black));
  QPainter painter(&face);
  DrawCanvas(painter, canvas);
  if (textEnabled_) DrawText(painter, look);
  painter.end();
  face_ = std::move(face);
  faceKey_ = key;
  return face_;
}

QFont PictureButton::TextFont() const {
  return SkinFont(fontFace_, fontPoints_, rotatedText_ ? kRotatedWeight : 400);
}

QRect PictureButton::TextArea() const {
  // Offsets are added to the edges, so a right offset of -10 narrows the area and +10 widens it
  // past the button.
  return rect().adjusted(offsetLeft_, offsetTop_, offsetRight_, offsetBottom_);
}

void PictureButton::DrawText(QPainter& painter, Look look) const {
  const QString caption = text().left(kMaxTextLength);
  if (caption.isEmpty()) return;
  const auto colourIndex = static_cast<std::size_t>(TextColourLook(look));
  painter.setPen(textColours_[colourIndex < textColours_.size() ? colourIndex : 0]);
  const QFont font = TextFont();
  painter.setFont(font);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRect area = TextArea();
  const int flags = QtTextFlags(textFormat_);
  if (textAngle_ == 0) {
    painter.drawText(area, flags, caption);
    return;
  }
  painter.save();
  if (rotatedText_) {
    // Centre the rotated text in the free area.
    const QFontMetricsF metrics(font);
    const qreal w = metrics.horizontalAdvance(caption);
    const qreal h = metrics.height();
    painter.translate(QRectF(area).center());
    // Angles are in tenths of a degree and count anticlockwise, while QPainter turns clockwise,
    // hence the sign: 900 turns by -90 and the text reads upwards.
    painter.rotate(-textAngle_ / 10.0);
    painter.drawText(QRectF(-w / 2, -h / 2, w, h), Qt::AlignCenter | Qt::TextSingleLine, caption);
  } else {
    // Here the text turns about the top left corner of its area and keeps the alignment flags.
    painter.translate(area.topLeft());
    painter.rotate(-textAngle_ / 10.0);
    painter.drawText(QRect(QPoint(0, 0), area.size()), flags, caption);
  }
  painter.restore();
}

void PictureButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  if (tooltipActive_ && !tooltipText_.isEmpty()) tooltipTimer_.start();
  QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hover_ = false;
  tooltipTimer_.stop();
  if (QToolTip::isVisible() && QToolTip::text() == tooltipText_) QToolTip::hideText();
  update();
  QAbstractButton::leaveEvent(event);
}

bool PictureButton::event(QEvent* event) {
  // The tooltip has its own 300 ms delay; the style's default delay is not used.
  if (event->type() == QEvent::ToolTip) return true;
  return QAbstractButton::event(event);
}

void PictureButton::ShowTooltip() {
  // Checked again because the state may have changed during the delay: SetCanvases clears hover_
  // without stopping the timer.
  if (!hover_ || !tooltipActive_ || tooltipText_.isEmpty()) return;
  QToolTip::showText(QCursor::pos(), tooltipText_, this, rect());
}

}  // namespace vardex::skin
