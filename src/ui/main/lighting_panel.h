// The lighting panel's widgets on the main window: the lighting switch, the effect list, the
// brightness and speed sliders, the direction buttons with their three picture sets, the two
// colour groups with their multi-colour switches, the option buttons of effect 17, the user
// colour scheme controls of effect 20 and the red/green/blue edits. The logic and every write
// to the keyboard live in session::LightingPanelModel; this class draws its state, forwards the
// user's actions and does the window-side steps (preview, key view, messages).
//
// The widgets are children of the main window, hidden until Place() (during the window's
// initialisation); their captions come from the language file ("LIGHT", "MODE") and are set again
// by Relabel. User-interface thread only.
#pragma once

#include <QObject>
#include <QPixmap>

#include <array>
#include <string_view>

#include "session/lighting_panel_model.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vardex::persistence {
class Language;
}
namespace vardex::skin {
class PictureButton;
class ColourSwatchButton;
}  // namespace vardex::skin

namespace vardex::ui {

class LightingSlider;
class MainWindow;

// Control ids of the panel's own widgets.
inline constexpr int kIdLightLabel = 1172;
inline constexpr int kIdBrightnessSlider = 1178;
inline constexpr int kIdSpeedSlider = 1179;
inline constexpr int kIdSpeedLabel = 1166;
inline constexpr int kIdDirectionLabel = 1148;
inline constexpr int kIdDirectionLeft = 1149;
inline constexpr int kIdDirectionRight = 1150;
inline constexpr int kIdSingleColourLabel = 1154;
inline constexpr int kIdSingleColour = 1155;
inline constexpr int kIdSingleMultiColour = 1156;
inline constexpr int kIdSingleMultiLabel = 1173;
inline constexpr int kIdGroupColourLabel = 1151;
inline constexpr int kIdGroupColour = 1152;
inline constexpr int kIdGroupMultiColour = 1175;
inline constexpr int kIdGroupMultiLabel = 1176;
inline constexpr int kIdFirstOption = 1194;  // 1194..1197
inline constexpr int kIdSchemeList = 1198;
inline constexpr int kIdBaseColourLabel = 1161;
inline constexpr int kIdBaseColour = 1162;
inline constexpr int kIdSecondColourLabel = 1159;
inline constexpr int kIdSecondColour = 1160;
inline constexpr int kIdToolLabel = 1163;
inline constexpr int kIdToolSecond = 1164;  // tool 0
inline constexpr int kIdToolBase = 1165;    // tool 1
inline constexpr int kIdRgbLabel = 1207;
inline constexpr int kIdRed = 1208;  // 1208..1210: red, green, blue
inline constexpr int kIdLightingLabel = 1171;
inline constexpr int kIdReportRateLabel = 1204;

class LightingPanel final : public QObject, public session::LightingPanelObserver {
  Q_OBJECT

 public:
  LightingPanel(MainWindow& window, session::LightingPanelModel& model,
                const persistence::Language& language);
  ~LightingPanel() override;

  // Step 11 of the window's initialisation: loads the panel's pictures from the skin folder
  // (once), places every control from its "CONTROL_" key and draws the state.
  void Place();
  // UM_LANG: the effect names and the captions the window does not set itself.
  void Relabel(int languageIndex);
  // Every control from the panel state; the visibility of the current effect; the report-rate
  // buttons (after every lighting read).
  void Refresh();
  // A click on a key button while the lighting switch is on (per-key painting of effect 20).
  void PaintKey(int controlId);
  // Writes the value typed into the red/green/blue edits (Return, or focus leaving an edit);
  // the edits then show the panel's colour.
  void CommitTypedColour();

  // The widgets, for the window and tests.
  QComboBox& EffectList() const { return *effectList_; }
  session::LightingPanelModel& Model() const { return model_; }
  QWidget* Control(int id) const;

  // session::LightingPanelObserver
  void EffectSelected() override;
  void SwitchChanged(bool on) override;
  void SchemesChanged() override;
  void ValuesChanged() override;
  void Problem(session::SchemeProblem problem, const std::filesystem::path& file) override;

 private:
  struct Pictures;
  void CreateWidgets();
  void LoadPictures();
  void FillEffectList();
  void FillSchemeList();
  void ShowValues();
  void ShowDirection();
  void ShowVisibility();
  void ShowRgb(bool force = false);
  void ShowKeysOfScheme();
  void OnSwitchClicked();
  void OnRgbEdited(int component);
  void OnSchemeNameEdited(const QString& text);

  MainWindow& window_;
  session::LightingPanelModel& model_;
  const persistence::Language& language_;
  std::unique_ptr<Pictures> pictures_;
  int languageIndex_ = 0;

  skin::PictureButton* switch_ = nullptr;
  QComboBox* effectList_ = nullptr;
  LightingSlider* brightness_ = nullptr;
  LightingSlider* speed_ = nullptr;
  skin::PictureButton* directionLeft_ = nullptr;
  skin::PictureButton* directionRight_ = nullptr;
  skin::ColourSwatchButton* singleColour_ = nullptr;
  skin::PictureButton* singleMulti_ = nullptr;
  skin::ColourSwatchButton* groupColour_ = nullptr;
  skin::PictureButton* groupMulti_ = nullptr;
  std::array<skin::PictureButton*, 4> options_{};
  QComboBox* schemeList_ = nullptr;
  skin::ColourSwatchButton* baseColour_ = nullptr;
  skin::ColourSwatchButton* secondColour_ = nullptr;
  QLabel* secondColourLabel_ = nullptr;
  skin::PictureButton* toolSecond_ = nullptr;
  skin::PictureButton* toolBase_ = nullptr;
  std::array<QLineEdit*, 3> rgb_{};
  bool placed_ = false;
};

}  // namespace vardex::ui
