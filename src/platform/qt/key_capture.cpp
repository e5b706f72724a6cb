/*
 * Hands the key events of one window to a handler as KeyStroke values while capture is active.
 * Start installs an application-wide event filter and grabs the keyboard if the window is visible;
 * Stop undoes both. The filter also watches other windows appear and disappear, because those need
 * the keyboard for themselves, and UpdateGrab then matches the grab to what is on screen.
 */
#include "platform/qt/key_capture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "platform/qt/native_keys.h"

namespace vardex::platform::qt {

// A scan code with no PC key leaves virtualKey and keyData at their defaults, while the other
// fields are still filled in.
KeyStroke KeyStrokeOf(const QKeyEvent& event) {
  KeyStroke stroke;
  stroke.nativeScanCode = event.nativeScanCode();
  if (const auto pc = PcKeyOfNativeScanCode(stroke.nativeScanCode)) {
    stroke.virtualKey = pc->virtualKey;
    stroke.keyData = KeyMessageData(*pc);
  }
  stroke.press = event.type() == QEvent::KeyPress;
  stroke.autoRepeat = event.isAutoRepeat();
  stroke.timestampMs = event.timestamp();
  stroke.controlHeld = event.modifiers().testFlag(Qt::ControlModifier);
  return stroke;
}

KeyCapture::KeyCapture(QWidget& window, Handler handler)
    : window_(&window), handler_(std::move(handler)) {}

KeyCapture::~KeyCapture() { Stop(); }

void KeyCapture::Start() {
  if (active_) return;
  active_ = true;
  qApp->installEventFilter(this);
  if (window_ && window_->isVisible()) window_->grabKeyboard();
}

void KeyCapture::Stop() {
  if (!active_) return;
  active_ = false;
  // qApp is null once the application object is gone, which may happen before the destructor calls
  // this.
  if (qApp) qApp->removeEventFilter(this);
  if (window_ && QWidget::keyboardGrabber() == window_) window_->releaseKeyboard();
}

bool KeyCapture::Grabbing() const {
  return active_ && window_ && QWidget::keyboardGrabber() == window_;
}

bool KeyCapture::Belongs(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  // A window of its own (a message box or list opened over this one) gets its keys itself.
  return widget != nullptr && window_ && widget->window() == window_;
}

// The captured window may itself be modal and does not cover itself; an open popup always counts.
bool KeyCapture::Covered() const {
  const QWidget* modal = QApplication::activeModalWidget();
  const QWidget* popup = QApplication::activePopupWidget();
  return (modal != nullptr && modal != window_) || popup != nullptr;
}

void KeyCapture::UpdateGrab() {
  if (!window_) return;
  const bool want = active_ && window_->isVisible() && !Covered();
  if (want && QWidget::keyboardGrabber() != window_) {
    window_->grabKeyboard();
  } else if (!want && QWidget::keyboardGrabber() == window_) {
    window_->releaseKeyboard();
  }
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Start does not grab for a hidden window, so the grab is made up for here when it is shown.
  if (type == QEvent::Show && watched == window_ && active_) {
    UpdateGrab();
    return false;
  }
  if ((type == QEvent::Show || type == QEvent::Hide) && active_ && watched != window_) {
    // Another window over this one (a message box, a drop-down list) takes the keys while it is
    // there; the grab comes back once it has gone.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->isWindow()) {
      // Released at once, not in the timer, so that the new window is not left without keys in the
      // meantime.
      if (type == QEvent::Show && QWidget::keyboardGrabber() == window_) window_->releaseKeyboard();
      // Runs after the current event has been delivered, when visibility and the active modal or
      // popup are settled. UpdateGrab reads the state afresh, so several queued calls do no harm,
      // and a call still pending is dropped if this object is destroyed.
      QTimer::singleShot(0, this, [this] { UpdateGrab(); });
    }
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  if (!active_ || !Belongs(watched) || !handler_ || Covered()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A stroke the handler declines goes on to the widget as if no filter were there.
  if (!handler_(KeyStrokeOf(*key))) return false;
  key->accept();  // consumed: the event does not travel on to the parents
  return true;
}

}  // namespace vardex::platform::qt
