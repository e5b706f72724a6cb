#pragma once
// The outline of a shaped window, from its mask picture.
#include <QImage>
#include <QRegion>

namespace vardex::skin {

// Every pixel of `mask` that is not pure white (255, 255, 255), compared exactly, is inside.
// An entirely white (or null) mask gives an empty region.
QRegion RegionFromMask(const QImage& mask);

}  // namespace vardex::skin
