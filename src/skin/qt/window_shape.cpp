#include "skin/qt/window_shape.h"

#include "skin/core/mask_runs.h"

#include <QRect>
#include <QVector>

#include <algorithm>
#include <span>
#include <vector>

namespace vardex::skin {
namespace {

constexpr int kMaskBandRows = 16;

}  // namespace

QRegion RegionFromMask(const QImage& mask) {
  if (mask.isNull()) return {};
  // A band of rows at a time in 32-bit pixels: the whole mask converted at once would be a large
  // buffer, new at every start, for a picture that is often one bit a pixel.
  std::vector<PixelRun> runs;
  for (int top = 0; top < mask.height(); top += kMaskBandRows) {
    const int rows = std::min(kMaskBandRows, mask.height() - top);
    const QImage band = mask.copy(0, top, mask.width(), rows).convertToFormat(QImage::Format_RGB32);
    const std::span<const std::uint32_t> words(
        reinterpret_cast<const std::uint32_t*>(band.constBits()),
        static_cast<std::size_t>(band.sizeInBytes() / 4));
    for (PixelRun run :
         MaskRuns(words, band.width(), rows, static_cast<int>(band.bytesPerLine() / 4))) {
      run.y += top;
      runs.push_back(run);
    }
  }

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
