#include "platform/qt/icon_family.h"

#include <QPixmap>

#include <string>

namespace vardex::platform::qt {
namespace {

void AddIfReadable(QIcon& icon, const std::filesystem::path& file) {
  QPixmap pixmap;
  if (pixmap.load(QString::fromStdString(file.string()))) icon.addPixmap(pixmap);
}

}  // namespace

QIcon LoadIconFamily(const std::filesystem::path& picture) {
  QIcon icon;
  AddIfReadable(icon, picture);
  const std::string stem = picture.stem().string();
  const std::string extension = picture.extension().string();
  for (const int size : kIconFamilySizes) {
    AddIfReadable(icon, picture.parent_path() / (stem + "-" + std::to_string(size) + extension));
  }
  return icon;
}

}  // namespace vardex::platform::qt
