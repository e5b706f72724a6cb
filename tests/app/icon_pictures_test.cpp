// The tray pictures and the application icon that the skin generator draws: listed in Main.ini,
// present in every size, and the three tray states told apart at the smallest size.
#include "platform/qt/icon_family.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kSkins = VARDEX_GENERATED_SKIN_DIR;

class IconPictures : public ::testing::Test {
 protected:
  IconPictures() {
    static int argc = 1;
    static char name[] = "app_start_tests";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }

  static QImage Picture(const char* stem, int size) {
    return QImage(
               QString::fromStdString(
                   (kSkins / (std::string(stem) + "-" + std::to_string(size) + ".png")).string()))
        .convertToFormat(QImage::Format_ARGB32);
  }
};

// Opaque pixels whose colour is mostly `hue` (degrees) and clearly saturated.
int PixelsOfHue(const QImage& image, int hue, int quadrant = -1) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (quadrant == 1 && (x < image.width() / 2 || y >= image.height() / 2)) continue;
      const QColor c = QColor::fromRgba(image.pixel(x, y));
      if (c.alpha() < 128 || c.hsvSaturation() < 120 || c.value() < 120) continue;
      if (std::abs(c.hsvHue() - hue) <= 15) ++count;
    }
  }
  return count;
}

TEST_F(IconPictures, ListedInTheMainSkinFile) {
  QFile ini(QString::fromStdString((kSkins / "Main.ini").string()));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  const QByteArray screen =
      text.mid(text.indexOf("[SCREEN]"), text.indexOf("[BUTTONINFO]") - text.indexOf("[SCREEN]"));
  for (const char* line :
       {"TrayDisconnected=tray_disconnected.png", "TrayConnected=tray_connected.png",
        "TrayRequest=tray_request.png", "AppIcon=vardex-tolmar.png"}) {
    EXPECT_TRUE(screen.contains(line)) << line;
  }
}

TEST_F(IconPictures, EverySizeDrawn) {
  using vardex::platform::qt::LoadIconFamily;
  for (const char* tray : {"tray_disconnected.png", "tray_connected.png", "tray_request.png"}) {
    EXPECT_EQ(LoadIconFamily(kSkins / tray).availableSizes().size(), 6) << tray;  // 16 … 64
  }
  EXPECT_EQ(LoadIconFamily(kSkins / "vardex-tolmar.png").availableSizes().size(), 8);  // 16 … 256
}

TEST_F(IconPictures, TrayStatesToldApartAt16Pixels) {
  constexpr int kCyan = 187, kOrange = 36;
  const QImage off = Picture("tray_disconnected", 16);
  const QImage on = Picture("tray_connected", 16);
  const QImage request = Picture("tray_request", 16);
  ASSERT_EQ(off.size(), QSize(16, 16));
  EXPECT_EQ(PixelsOfHue(off, kCyan) + PixelsOfHue(off, kOrange), 0);  // grey: no light at all
  EXPECT_GE(PixelsOfHue(on, kCyan), 20);                              // the lit edge
  EXPECT_EQ(PixelsOfHue(on, kOrange), 0);
  EXPECT_GE(PixelsOfHue(request, kCyan), 10);
  EXPECT_GE(PixelsOfHue(request, kOrange, 1), 20);  // the attention dot, top right
  EXPECT_EQ(qAlpha(on.pixel(0, 0)), 0);             // transparent around the key
}

}  // namespace
