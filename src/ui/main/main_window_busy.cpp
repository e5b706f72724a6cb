/*
 * Cycles through the busy frames on a timer while the picture is shown. Show and hide requests are
 * first brought to the picture's own thread, so the counters and the timer are touched there
 * without a lock.
 */
#include "ui/main/main_window_busy.h"

#include <QMetaObject>
#include <QThread>

#include <string>

#include "skin/qt/state_canvas.h"
#include "ui/main/control_ids.h"

namespace vardex::ui {
namespace {

constexpr int kHideDelayMs = 100;

}  // namespace

BusyPicture::BusyPicture(QWidget* parent) : QLabel(parent) {
  setObjectName(QString::number(kIdBusyIndicator));
  // Clicks pass through to the widget beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(kBusyPeriodMs);
  connect(&timer_, &QTimer::timeout, this, &BusyPicture::Advance);
  hide();
}

void BusyPicture::LoadFrames(const std::filesystem::path& skinFolder) {
  for (int n = 0; n < skin::kBusyFrames; ++n) {
    frames_[static_cast<size_t>(n)] = QPixmap::fromImage(
        skin::LoadSkinPicture(skinFolder, "jdt" + std::to_string(n + 1) + ".bmp"));
  }
}

// From another thread the call is queued and the caller goes on without waiting for it.
template <typename Call>
void BusyPicture::OnOwnThread(Call call) {
  if (QThread::currentThread() == thread()) {
    call();
  } else {
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
  }
}

void BusyPicture::RequestShow() {
  OnOwnThread([this] { ShowNow(); });
}

void BusyPicture::RequestHide() {
  OnOwnThread([this] {
    // A hide takes number 1; a show within the delay raises the count to 2, so the timer finds 1
    // != 2 and does nothing. Of two quick hides only the later one acts.
    const int request = ++hideRequests_;
    QTimer::singleShot(kHideDelayMs, this, [this, request] {
      if (request == hideRequests_) HideNow();  // a later show cancels this hide
    });
  });
}

void BusyPicture::ShowNow() {
  ++hideRequests_;
  frame_ = 0;
  advances_ = 0;
  setPixmap(frames_[0]);
  show();
  raise();
  timer_.start();
}

void BusyPicture::HideNow() {
  timer_.stop();
  hide();
}

void BusyPicture::Advance() {
  frame_ = (frame_ + 1) % skin::kBusyFrames;
  ++advances_;
  setPixmap(frames_[static_cast<size_t>(frame_)]);
}

}  // namespace vardex::ui
