#pragma once
// The tray pictures (keyboard disconnected, connected, and the keyboard's activity request) and
// the application icon: one stylised key cap with a lit edge, drawn separately for every size so
// that it stays readable down to 16 pixels.
#include <QDir>
#include <QImage>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardex::skingen {

enum class KeyIconLook { Disconnected, Connected, Request, Application };

// One square picture of `size` pixels, transparent around the key.
QImage RenderKeyIcon(KeyIconLook look, int size);

struct IconPictureFile {
  std::string_view screenKey;  // key in the main window's [SCREEN] section
  std::string_view file;       // the largest picture; "STEM-SIZE.png" beside it for the others
  KeyIconLook look;
  int largest;
};

// The tray pictures and the application icon, in the order listed in Main.ini.
std::span<const IconPictureFile> IconPictureFiles();
// The smaller sizes drawn beside each largest picture (those below its own size).
std::span<const int> IconSizes();

// [SCREEN] entries of the main window that name these pictures.
std::vector<std::pair<std::string, std::string>> IconScreenEntries();

// Writes every picture in every size into `out`.
bool WriteIconPictures(const QDir& out);

}  // namespace vardex::skingen
