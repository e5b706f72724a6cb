// The pictures the main window and its keyboard view are drawn from.
#pragma once

#include <QPixmap>

#include "ui/main/keyboard_view.h"

namespace vardex::ui {

struct MainWindowCore {
  KeyViewPictures pictures;
};

}  // namespace vardex::ui
