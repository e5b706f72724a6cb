// The lighting panel of the main window: a card on the right with one row per setting. Its
// controls are ordinary widgets placed over the card; the card only draws the rules under the
// switch and the effect list (the widgets draw their own frames, so nothing looks like an input
// while the switch hides them).
#include "skingen.h"

namespace vardex::skingen {
namespace {

constexpr QRect kCard(932, 56, 312, 396);
constexpr int kLeft = 946;    // labels
constexpr int kField = 1034;  // controls after a label
constexpr int kRight = 1232;  // right edge of the rows

struct PlainSpec {
  const char* key;
  QRect rect;
};

const std::vector<PlainSpec>& PanelControls() {
  // Rows below brightness are shared: the groups that use a row never show together (speed and
  // direction with the colour rows of effects 1..3; the scheme rows only with effect 20; the
  // option chips only with effect 17), so each effect's controls follow each other closely.
  constexpr int kSpeedRow = 166;
  constexpr int kDirectionRow = 196;
  constexpr int kColourRow = 226;
  constexpr int kSwitchRow = 258;
  constexpr int kRgbRow = 290;
  constexpr int kLabel = kField - kLeft;
  static const std::vector<PlainSpec> kControls = {
      {"CONTROL_DengStatic", {kLeft, 66, 170, 20}},
      {"CONTROL_DengStaPic", {kRight - 50, 64, 50, 24}},
      {"CONTROL_XGcombox", {kLeft, 100, kRight - kLeft, 24}},
      {"CONTROL_LightStatic", {kLeft, 138, kLabel, 20}},
      {"CONTROL_LightSlider", {kField, 136, kRight - kField, 22}},
      {"CONTROL_SpeedStatic", {kLeft, kSpeedRow + 2, kLabel, 20}},
      {"CONTROL_SpeedSlider", {kField, kSpeedRow, kRight - kField, 22}},
      {"CONTROL_BLFXStatic", {kLeft, kDirectionRow + 2, kLabel, 20}},
      {"CONTROL_BLFXLStaPic", {kField, kDirectionRow, 28, 24}},
      {"CONTROL_BLFXRStaPic", {kField + 34, kDirectionRow, 28, 24}},
      {"CONTROL_BLFXStatic2", {kLeft, kDirectionRow + 2, kLabel, 20}},
      {"CONTROL_BLFXLStaPic2", {kField, kDirectionRow, 28, 24}},
      {"CONTROL_BLFXRStaPic2", {kField + 34, kDirectionRow, 28, 24}},
      {"CONTROL_BLFXStatic3", {kLeft, kDirectionRow + 2, kLabel, 20}},
      {"CONTROL_BLFXLStaPic3", {kField, kDirectionRow, 28, 24}},
      {"CONTROL_BLFXRStaPic3", {kField + 34, kDirectionRow, 28, 24}},
      // The colour groups of the different effects share the colour and switch rows.
      {"CONTROL_FYYSStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_FYYSButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_FYSJSStatic", {kLeft, kSwitchRow + 2, kLabel, 20}},
      {"CONTROL_FYSJSStaPic", {kField, kSwitchRow, 50, 24}},
      {"CONTROL_HXysStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_HXysButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_HXsjsStatic", {kLeft, kSwitchRow + 2, kLabel, 20}},
      {"CONTROL_HXsjsStaPic", {kField, kSwitchRow, 50, 24}},
      {"CONTROL_JTysStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_JTysButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_TSysStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_TSysButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_TSsjsStaPic", {kField, kSwitchRow, 50, 24}},
      {"CONTROL_TSsjsStatic", {kLeft, kSwitchRow + 2, kLabel, 20}},
      {"CONTROL_CDysStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_CDysButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_CDsjsStaPic", {kField, kSwitchRow, 50, 24}},
      {"CONTROL_CDsjsStatic", {kLeft, kSwitchRow + 2, kLabel, 20}},
      {"CONTROL_FYCFStatic", {kLeft, kRgbRow + 2, kLabel, 20}},
      {"CONTROL_FYdjcfStaPic", {kField, kRgbRow, 28, 24}},
      {"CONTROL_FYdjcfStatic", {kField + 32, kRgbRow + 2, 62, 20}},
      {"CONTROL_FYggcfStaPic", {kField + 100, kRgbRow, 28, 24}},
      {"CONTROL_FYggcfStatc", {kField + 132, kRgbRow + 2, kRight - kField - 132, 20}},
      {"CONTROL_HONGPIC", {kLeft, kSpeedRow, 28, 24}},
      {"CONTROL_HUANGPIC", {kLeft + 34, kSpeedRow, 28, 24}},
      {"CONTROL_LVPIC", {kLeft + 68, kSpeedRow, 28, 24}},
      {"CONTROL_LANPIC", {kLeft + 102, kSpeedRow, 28, 24}},
      {"CONTROL_umCombo", {kLeft, kSpeedRow, kRight - kLeft, 24}},
      {"CONTROL_USERysStatic", {kLeft, kDirectionRow + 2, kLabel, 20}},
      {"CONTROL_USERysButton", {kField, kDirectionRow, 90, 24}},
      {"CONTROL_USERjsStatic", {kLeft, kColourRow + 2, kLabel, 20}},
      {"CONTROL_USERjsButton", {kField, kColourRow, 90, 24}},
      {"CONTROL_USERgjStatic", {kLeft, kSwitchRow + 2, kLabel, 20}},
      {"CONTROL_USERgjStaPic1", {kField, kSwitchRow, 28, 24}},
      {"CONTROL_USERgjStaPic2", {kField + 34, kSwitchRow, 28, 24}},
      {"CONTROL_RGBStatic", {kLeft, kRgbRow + 2, kLabel, 20}},
      {"COLOR_R", {kField, kRgbRow, 40, 24}},
      {"COLOR_G", {kField + 46, kRgbRow, 40, 24}},
      {"COLOR_B", {kField + 92, kRgbRow, 40, 24}},
      {"CONTROL_Color1", {kLeft, 422, 20, 20}},
      {"CONTROL_Color2", {kLeft + 24, 422, 20, 20}},
      {"CONTROL_Color3", {kLeft + 48, 422, 20, 20}},
      {"CONTROL_Color4", {kLeft + 72, 422, 20, 20}},
      {"CONTROL_Color5", {kLeft + 96, 422, 20, 20}},
      {"CONTROL_Color6", {kLeft + 120, 422, 20, 20}},
      {"CONTROL_Color7", {kLeft + 144, 422, 20, 20}},
      {"CONTROL_Color8", {kLeft + 168, 422, 20, 20}},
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
  for (int y : {94, 130}) {
    p.drawLine(QPointF(kLeft, y + 0.5), QPointF(kRight, y + 0.5));
  }
}

}  // namespace vardex::skingen
