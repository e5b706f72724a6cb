/*
 * Carries a dialog's skin through one opening: showing it loads the background and the window
 * shape, painting copies the background, and done() drops the pictures. The initialised_ flag
 * links these steps, since setVisible() loads only while it is false and done() clears it, so the
 * next show loads afresh.
 */
#include "skin/qt/skinned_dialog.h"

#include "persistence/store_ini_source.h"
#include "platform/os/heap_trim.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/fatal_exit.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/state_canvas.h"
#include "skin/qt/window_shape.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace vardex::skin {
namespace {

QString DisplayPath(const std::filesystem::path& folder, const std::string& name) {
  return QFile::decodeName((folder / name).string().c_str());
}

}  // namespace

SkinnedDialog::SkinnedDialog(QWidget* parent, const std::filesystem::path& skinFile,
                             std::filesystem::path skinFolder)
    : SkinnedDialog(parent, persistence::OpenSkinIni(skinFile), std::move(skinFolder)) {}

// The skin source must not be null: Initialise() and SkinIni() dereference it unchecked.
SkinnedDialog::SkinnedDialog(QWidget* parent, std::unique_ptr<IniSource> skin,
                             std::filesystem::path skinFolder)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      skin_(std::move(skin)),
      skinFolder_(std::move(skinFolder)) {
  // Qt then skips erasing before a paint; the background covers the whole window because
  // Initialise() fixes the window to its size.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool SkinnedDialog::Initialise() {
  initialising_ = true;
  initialised_ = true;
  const std::string mainName = skin_->GetString(kScreenSection, "Main", "");
  const std::string maskName = skin_->GetString(kScreenSection, "Mask", mainName);
  const QImage background = mainName.empty() ? QImage() : LoadSkinPicture(skinFolder_, mainName);
  if (background.isNull()) {
    // Cleared before the exit call, which may return, so that IsInitialising() does not stay true
    // after a failure.
    initialising_ = false;
    EndForMissingSkinPicture(QStringLiteral("background"), DisplayPath(skinFolder_, mainName));
    return false;
  }
  const QImage mask = maskName.empty() ? QImage() : LoadSkinPicture(skinFolder_, maskName);
  if (mask.isNull()) {
    initialising_ = false;
    EndForMissingSkinPicture(QStringLiteral("mask"), DisplayPath(skinFolder_, maskName));
    return false;
  }
  background_ = QPixmap::fromImage(background);
  setFixedSize(background.size());
  shape_ = RegionFromMask(mask);
  if (shape_.isEmpty()) {
    // The same dialog can be initialised again, so a mask from an earlier opening has to be
    // removed here.
    clearMask();  // an all-white mask leaves the window rectangular
  } else {
    setMask(shape_);
  }
  initialising_ = false;
  return true;
}

void SkinnedDialog::setVisible(bool visible) {
  // Hiding never loads anything, and a failed load leaves the dialog unshown.
  if (visible && !initialised_ && !Initialise()) return;
  QDialog::setVisible(visible);
}

void SkinnedDialog::done(int result) {
  background_ = QPixmap();
  initialised_ = false;
  QDialog::done(result);
  // Each opening places its buttons' looks again: a closed dialog keeps no pictures, and the
  // pages they took go back to the system.
  for (PictureButton* button : findChildren<PictureButton*>()) button->ReleaseLooks();
  ReleaseUnusedStateCanvases();
  platform::os::ReturnFreedHeapPages();
}

void SkinnedDialog::paintEvent(QPaintEvent* /*event*/) {
  if (background_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), background_);
}

void SkinnedDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The window system carries out the drag; before the native window exists there is no handle
    // and the press is just accepted.
    if (QWindow* window = windowHandle()) window->startSystemMove();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

}  // namespace vardex::skin
