#include "platform/qt/icon_family.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "platform/os/file_read.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace vardex::platform::qt {
namespace {

// Far above any icon picture.
constexpr size_t kMaxIconBytes = size_t{16} << 20;

// Read through the bounded reader, which refuses a FIFO or device without waiting for it.
void AddIfReadable(QIcon& icon, const std::filesystem::path& file) {
  const auto bytes = os::ReadFileBounded(file, kMaxIconBytes);
  if (!bytes) return;
  // A PNG goes to Qt's own decoder alone: left to find the decoder itself, the reader would load
  // every image plugin to ask it, and their libraries would stay in memory.
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  const bool png = bytes->size() >= sizeof kPngSignature &&
                   std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes->begin());
  QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, png ? QByteArrayLiteral("png") : QByteArray());
  reader.setAutoDetectImageFormat(!png);
  const QImage picture = reader.read();
  if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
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
