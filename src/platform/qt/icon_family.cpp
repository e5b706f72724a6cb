#include "platform/qt/icon_family.h"

#include <QPixmap>

#include "platform/os/file_read.h"

#include <string>

namespace vardex::platform::qt {
namespace {

// Far above any icon picture.
constexpr size_t kMaxIconBytes = size_t{16} << 20;

// Read through the bounded reader, which refuses a FIFO or device without waiting for it.
void AddIfReadable(QIcon& icon, const std::filesystem::path& file) {
  const auto bytes = os::ReadFileBounded(file, kMaxIconBytes);
  if (!bytes) return;
  QPixmap pixmap;
  if (pixmap.loadFromData(bytes->data(), static_cast<uint>(bytes->size()))) icon.addPixmap(pixmap);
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
