// The lighting panel of the main window: a card on the right with one row per setting. Its
// controls are ordinary widgets placed over the card; the card only draws their wells and rules.
#include "skingen.h"

namespace vardex::skingen {
namespace {

constexpr QRect kCard(932, 56, 312, 396);
constexpr int kLeft = 946;    // labels
constexpr int kField = 1030;  // controls after a label
constexpr int kRight = 1232;  // right edge of the rows

struct PlainSpec {
  const char* key;
  QRect rect;
  bool well;
};

const std::vector<PlainSpec>& PanelControls() {
  static const std::vector<PlainSpec> kControls = {
      {"CONTROL_DengStatic", {kLeft, 68, 170, 20}, false},
      {"CONTROL_DengStaPic", {kRight - 50, 64, 50, 24}, false},
      {"CONTROL_XGcombox", {kLeft, 98, kRight - kLeft, 26}, true},
      {"CONTROL_LightStatic", {kLeft, 138, 80, 20}, false},
      {"CONTROL_LightSlider", {kField, 136, 200, 22}, false},
      {"CONTROL_SpeedStatic", {kLeft, 168, 80, 20}, false},
      {"CONTROL_SpeedSlider", {kField, 166, 200, 22}, false},
      {"CONTROL_BLFXStatic", {kLeft, 198, 80, 20}, false},
      {"CONTROL_BLFXLStaPic", {kField, 194, 28, 24}, false},
      {"CONTROL_BLFXRStaPic", {kField + 34, 194, 28, 24}, false},
      {"CONTROL_BLFXStatic2", {kLeft, 198, 80, 20}, false},
      {"CONTROL_BLFXLStaPic2", {kField, 194, 28, 24}, false},
      {"CONTROL_BLFXRStaPic2", {kField + 34, 194, 28, 24}, false},
      {"CONTROL_BLFXStatic3", {kLeft, 198, 80, 20}, false},
      {"CONTROL_BLFXLStaPic3", {kField, 194, 28, 24}, false},
      {"CONTROL_BLFXRStaPic3", {kField + 34, 194, 28, 24}, false},
      // One colour row; the groups of the different effects share it (one is shown at a time).
      {"CONTROL_FYYSStatic", {kLeft, 230, 80, 20}, false},
      {"CONTROL_FYYSButton", {kField, 226, 90, 24}, false},
      {"CONTROL_FYSJSStaPic", {kField + 100, 226, 50, 24}, false},
      {"CONTROL_FYSJSStatic", {kField + 154, 230, kRight - kField - 154, 20}, false},
      {"CONTROL_HXysStatic", {kLeft, 230, 80, 20}, false},
      {"CONTROL_HXysButton", {kField, 226, 90, 24}, false},
      {"CONTROL_HXsjsStaPic", {kField + 100, 226, 50, 24}, false},
      {"CONTROL_HXsjsStatic", {kField + 154, 230, kRight - kField - 154, 20}, false},
      {"CONTROL_JTysStatic", {kLeft, 230, 80, 20}, false},
      {"CONTROL_JTysButton", {kField, 226, 90, 24}, false},
      {"CONTROL_TSysStatic", {kLeft, 230, 80, 20}, false},
      {"CONTROL_TSysButton", {kField, 226, 90, 24}, false},
      {"CONTROL_TSsjsStaPic", {kField + 100, 226, 50, 24}, false},
      {"CONTROL_TSsjsStatic", {kField + 154, 230, kRight - kField - 154, 20}, false},
      {"CONTROL_CDysStatic", {kLeft, 230, 80, 20}, false},
      {"CONTROL_CDysButton", {kField, 226, 90, 24}, false},
      {"CONTROL_CDsjsStaPic", {kField + 100, 226, 50, 24}, false},
      {"CONTROL_CDsjsStatic", {kField + 154, 230, kRight - kField - 154, 20}, false},
      {"CONTROL_FYCFStatic", {kLeft, 262, 80, 20}, false},
      {"CONTROL_FYdjcfStaPic", {kField, 258, 28, 24}, false},
      {"CONTROL_FYdjcfStatic", {kField + 32, 262, 62, 20}, false},
      {"CONTROL_FYggcfStaPic", {kField + 100, 258, 28, 24}, false},
      {"CONTROL_FYggcfStatc", {kField + 132, 262, kRight - kField - 132, 20}, false},
      {"CONTROL_HONGPIC", {kField, 290, 28, 24}, false},
      {"CONTROL_HUANGPIC", {kField + 34, 290, 28, 24}, false},
      {"CONTROL_LVPIC", {kField + 68, 290, 28, 24}, false},
      {"CONTROL_LANPIC", {kField + 102, 290, 28, 24}, false},
      {"CONTROL_umCombo", {kLeft, 324, kRight - kLeft, 26}, true},
      {"CONTROL_USERysStatic", {kLeft, 360, 58, 20}, false},
      {"CONTROL_USERysButton", {kLeft + 60, 356, 76, 24}, false},
      {"CONTROL_USERjsStatic", {kLeft + 146, 360, 58, 20}, false},
      {"CONTROL_USERjsButton", {kRight - 78, 356, 78, 24}, false},
      {"CONTROL_USERgjStatic", {kLeft, 392, 58, 20}, false},
      {"CONTROL_USERgjStaPic1", {kLeft + 60, 388, 28, 24}, false},
      {"CONTROL_USERgjStaPic2", {kLeft + 94, 388, 28, 24}, false},
      {"CONTROL_RGBStatic", {kLeft + 130, 392, 36, 20}, false},
      {"COLOR_R", {kRight - 110, 389, 34, 22}, true},
      {"COLOR_G", {kRight - 72, 389, 34, 22}, true},
      {"COLOR_B", {kRight - 34, 389, 34, 22}, true},
      {"CONTROL_Color1", {kLeft, 422, 20, 20}, false},
      {"CONTROL_Color2", {kLeft + 24, 422, 20, 20}, false},
      {"CONTROL_Color3", {kLeft + 48, 422, 20, 20}, false},
      {"CONTROL_Color4", {kLeft + 72, 422, 20, 20}, false},
      {"CONTROL_Color5", {kLeft + 96, 422, 20, 20}, false},
      {"CONTROL_Color6", {kLeft + 120, 422, 20, 20}, false},
      {"CONTROL_Color7", {kLeft + 144, 422, 20, 20}, false},
      {"CONTROL_Color8", {kLeft + 168, 422, 20, 20}, false},
  };
  return kControls;
}

}  // namespace

void AddLightingPanel(WindowArt& art) {
  for (const PlainSpec& c : PanelControls()) art.plain.push_back({c.key, c.rect});
}

void PaintLightingPanel(QPainter& p) {
  PaintPanel(p, QRectF(kCard), 12);
  p.setPen(QPen(colours::kEdge, 1));
  for (int y : {94, 130, 222, 318, 352, 416}) {
    p.drawLine(QPointF(kLeft, y + 0.5), QPointF(kRight, y + 0.5));
  }
  for (const PlainSpec& c : PanelControls()) {
    if (c.well) PaintWell(p, QRectF(c.rect));
  }
}

}  // namespace vardex::skingen
