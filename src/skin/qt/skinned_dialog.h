#pragma once
// SkinnedDialog: a borderless dialog drawn from its skin's background picture and cut to the shape
// of its mask picture; it can be dragged from anywhere that is not a control.
#include "skin/core/ini_source.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QRegion>

#include <filesystem>
#include <memory>

namespace vardex::skin {

class SkinnedDialog : public QDialog {
  Q_OBJECT
 public:
  // `skinFile` is the window's skin INI file; picture names in it are relative to `skinFolder`.
  SkinnedDialog(QWidget* parent, const std::filesystem::path& skinFile,
                std::filesystem::path skinFolder);
  // The same with the skin file already opened (any IniSource).
  SkinnedDialog(QWidget* parent, std::unique_ptr<IniSource> skin, std::filesystem::path skinFolder);

  // Loads [SCREEN] "Main" (background) and "Mask" (outline; defaults to "Main"), sizes the
  // window to the background and sets its shape. Runs before the dialog is first shown in each
  // opening; subclasses extend it and call it first. A background or mask that cannot be loaded
  // ends start-up (see fatal_exit.h); when the exit hook returns, the result is false.
  virtual bool Initialise();

  const IniSource& SkinIni() const { return *skin_; }
  const std::filesystem::path& SkinFolder() const { return skinFolder_; }
  bool IsInitialising() const { return initialising_; }
  bool IsSkinned() const { return !background_.isNull(); }
  const QPixmap& Background() const { return background_; }
  const QRegion& Shape() const { return shape_; }

  void setVisible(bool visible) override;
  // OK and Cancel release the background before the dialog closes, and the looks of its picture
  // buttons and their canvases once it has closed.
  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<IniSource> skin_;
  std::filesystem::path skinFolder_;
  QPixmap background_;
  QRegion shape_;  // the mask picture's outline; the picture itself is not kept
  bool initialising_ = false;
  bool initialised_ = false;
};

}  // namespace vardex::skin
