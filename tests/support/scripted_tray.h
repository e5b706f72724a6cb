// A tray service for tests: holds the icon's state where a test can read it, and lets the test
// play the desktop (a double-click, the tray going away and coming back).
#pragma once

#include "platform/qt/tray_service.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>

namespace vardex::testing {

class ScriptedTray final : public platform::qt::TrayService {
 public:
  bool available = true;
  bool shown = false;
  QIcon picture;
  QString toolTip;
  QPointer<QMenu> menu;
  int showCount = 0;
  int pictureChanges = 0;

  bool IsAvailable() const override { return available; }
  void Show(const QIcon& newPicture, const QString& newToolTip) override {
    picture = newPicture;
    toolTip = newToolTip;
    shown = true;
    ++showCount;
  }
  void SetPicture(const QIcon& newPicture) override {
    picture = newPicture;
    ++pictureChanges;
  }
  void SetMenu(QMenu* newMenu) override { menu = newMenu; }
  void Hide() override { shown = false; }
  bool IsShown() const override { return shown; }

  // The desktop's side.
  void PlayClick() { emit Activated(); }
  // Opens the context menu as the tray would: aboutToShow runs (the caller relabels there).
  void PlayContextClick() {
    if (menu) emit menu->aboutToShow();
  }
  void PlayTrayReturn() {
    available = true;
    emit TrayReturned();
  }
};

}  // namespace vardex::testing
