#pragma once
// Shared pieces of the offscreen Qt tests of the skin layer.
#include "skin/core/ini_source.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace vardex::skin::test {

// The tests run without a display; one QApplication serves every test of the binary.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "skin_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *instance;
}

// Base of fixtures that hold widgets or pixmaps as members: the application exists before them.
class QtTest : public testing::Test {
 protected:
  QtTest() { App(); }
};

class MapIni : public IniSource {
 public:
  std::map<std::string, std::string> values;  // "SECTION/key"
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const override {
    const auto it = values.find(std::string(section) + "/" + std::string(key));
    return it == values.end() ? std::string(fallback) : it->second;
  }
};

// A canvas whose pixel (x, y) encodes its own position, so a copy shows where it came from.
inline QPixmap PositionCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 7));
  }
  return QPixmap::fromImage(image);
}

inline QPixmap SolidCanvas(QColor colour, int w = 300, int h = 200) {
  QPixmap canvas(w, h);
  canvas.fill(colour);
  return canvas;
}

inline QRgb PixelOf(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

}  // namespace vardex::skin::test
