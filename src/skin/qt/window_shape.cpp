#include "skin/qt/window_shape.h"

#include "skin/core/mask_runs.h"

#include <QRect>
#include <QVector>

#include <algorithm>
#include <span>

namespace vardex::skin {

QRegion RegionFromMask(const QImage& mask) {
  if (mask.isNull()) return {};
  const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
  const auto stride = static_cast<int>(pixels.bytesPerLine() / 4);
  const std::span<const std::uint32_t> words(
      reinterpret_cast<const std::uint32_t*>(pixels.constBits()),
      static_cast<std::size_t>(pixels.sizeInBytes() / 4));
  const std::vector<PixelRun> runs = MaskRuns(words, pixels.width(), pixels.height(), stride);

  QRegion region;
  QVector<QRect> batch;
  batch.reserve(static_cast<qsizetype>(kRegionBatch));
  for (std::size_t i = 0; i < runs.size(); i += kRegionBatch) {
    batch.clear();
    const std::size_t end = std::min(runs.size(), i + kRegionBatch);
    for (std::size_t k = i; k < end; ++k) {
      batch.append(QRect(runs[k].x, runs[k].y, runs[k].length, 1));
    }
    QRegion part;
    part.setRects(batch.constData(), static_cast<int>(batch.size()));
    region += part;
  }
  return region;
}

}  // namespace vardex::skin
