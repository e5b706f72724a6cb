#include "skin/qt/state_canvas.h"

#include "platform/os/file_read.h"
#include "skin/core/button_look.h"
#include "skin/qt/decoded_picture_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImageReader>

#include <string>
#include <utility>

namespace vardex::skin {
namespace {

// Far above any skin picture; a larger file is not read.
constexpr size_t kMaxSkinPictureBytes = size_t{64} << 20;

QString PathOf(const std::filesystem::path& folder, std::string_view name) {
  std::string relative(name);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return QFile::decodeName((folder / relative).string().c_str());
}

// The image format of a skin picture's bytes: JPEG, BMP and PNG by their marks; empty (every
// reader asked) for anything else.
QByteArray FormatOf(const QByteArray& data) {
  if (data.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("jpeg");
  if (data.startsWith("BM")) return QByteArrayLiteral("bmp");
  if (data.startsWith("\x89PNG")) return QByteArrayLiteral("png");
  return {};
}

QHash<QString, QPixmap>& CanvasCache() {
  static QHash<QString, QPixmap> cache;
  return cache;
}

}  // namespace

QImage LoadSkinPicture(const std::filesystem::path& folder, std::string_view name) {
  // Read through the bounded reader, which refuses anything but a regular file without waiting:
  // a FIFO in place of a picture would otherwise hold the user interface in open().
  const std::filesystem::path path = QFile::encodeName(PathOf(folder, name)).toStdString();
  const auto bytes = platform::os::ReadFileBounded(path, kMaxSkinPictureBytes);
  if (!bytes) return {};
  const std::filesystem::path& cache = DecodedPictureFolder();
  if (!cache.empty()) {
    if (std::optional<QImage> kept = ReadDecodedPicture(cache, path, *bytes)) return *kept;
  }
  QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The format is told by the file's first bytes, so that only its own decoder is loaded: left
  // to find the decoder itself (for a format Qt decodes without a plugin too), the reader loads
  // every image plugin to ask it, and their libraries stay in memory.
  const QByteArray format = FormatOf(data);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(format.isEmpty());
  reader.setAutoDetectImageFormat(format.isEmpty());
  reader.setAutoTransform(false);
  QImage picture = reader.read();
  const bool pluginDecoded = format == "jpeg";
  if (!cache.empty() && IsKeptPicture(picture, pluginDecoded)) {
    picture = KeptForm(std::move(picture));
    WriteDecodedPicture(cache, path, *bytes, picture, pluginDecoded);
  }
  return picture;
}

QPixmap PrepareStateCanvas(QImage picture, QSize client) {
  if (picture.isNull()) {
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    return blank;
  }
  const QSize area(client.width() + kCanvasMargin, client.height() + kCanvasMargin);
  const QSize kept = picture.size().boundedTo(area);
  if (kept != picture.size()) picture = picture.copy(QRect(QPoint(0, 0), kept));
  // A picture already in the screen's format (one kept decoded, whose pixels stay in their file)
  // is used as it is. Any other is kept at three bytes a pixel when opaque; one with an alpha
  // channel is drawn with the source's own alpha. Converted in place when handed over.
  if (picture.format() != QImage::Format_RGB32 &&
      picture.format() != QImage::Format_ARGB32_Premultiplied) {
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB888);
  }
  return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
}

QPixmap StateCanvas(const std::filesystem::path& folder, std::string_view name, QSize client) {
  const QString key =
      QStringLiteral("%1|%2x%3").arg(PathOf(folder, name)).arg(client.width()).arg(client.height());
  auto& cache = CanvasCache();
  if (const auto it = cache.constFind(key); it != cache.constEnd()) return it.value();
  QPixmap canvas = PrepareStateCanvas(LoadSkinPicture(folder, name), client);
  cache.insert(key, canvas);
  return canvas;
}

CanvasSet LoadCanvasSet(const std::filesystem::path& folder, const PictureSet& set, QSize client) {
  CanvasSet canvases;
  for (std::size_t i = 0; i < set.files.size(); ++i) {
    canvases[i] = StateCanvas(folder, set.files[i], client);
  }
  return canvases;
}

LookCanvases LooksFrom(const CanvasSet& set, const LookSlots& lookSlots) {
  LookCanvases looks;
  for (std::size_t i = 0; i < lookSlots.size(); ++i)
    looks[i] = set[static_cast<std::size_t>(lookSlots[i])];
  return looks;
}

void ReleaseUnusedStateCanvases() {
  auto& cache = CanvasCache();
  for (auto it = cache.begin(); it != cache.end();) {
    // Detached: the cache holds the only reference.
    if (it.value().isDetached()) {
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}

void ClearStateCanvasCache() { CanvasCache().clear(); }

QPixmap DisabledLook(const QPixmap& normal) {
  if (normal.isNull()) return normal;
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Half the grey level, lifted a little so that dark pictures keep their shapes.
      const int grey = qGray(line[x]) / 2 + 24;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  QPixmap look = QPixmap::fromImage(image);
  look.setDevicePixelRatio(normal.devicePixelRatio());
  return look;
}

}  // namespace vardex::skin
