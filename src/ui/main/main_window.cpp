#include "ui/main/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>

#include <algorithm>
#include <string>

#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "hostmodel/message_port.h"
#include "persistence/profile_file.h"
#include "persistence/user_data_folder.h"
#include "platform/qt/icon_family.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "platform/qt/tray_service.h"
#include "session/language_session.h"
#include "session/sequence_adapters.h"
#include "session/sequence_controller.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/png_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/main_window_busy.h"
#include "ui/main/main_window_core.h"
#include "ui/main/main_window_device_port.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {
MainWindow::MainWindow(MainWindowContext context)
    : skin::CBaseDialog(nullptr, context.mainSkinFile, context.skinFolder),
      context_(std::move(context)),
      port_(std::make_unique<MainWindowDevicePort>(*this)) {
  CreateCommandButtons();
  CreatePlaceholders();
  busy_ = new BusyPicture(this);
  keyView_ = std::make_unique<KeyboardView>(
      *this, context_.language.Settings(),
      KeyViewActions{[this](int controlId) { return OpenKeyEditor(controlId); },
                     [](int /*controlId*/) {},  // per-key painting belongs to the lighting panel
                     [this] { return context_.language.Settings().ReadLightingSwitch(); },
                     [this] { SetApplyEnabled(true); }});
  core_ = std::make_unique<MainWindowCore>(*this, context_, *port_, *keyView_, *busy_);
  preview_ = std::make_unique<LightingPreviewDriver>(
      *keyView_,
      PreviewSources{
          [this] { return context_.language.Settings().ReadLightingSwitch(); },
          [this]() -> const devicemodel::LightingPanelState& { return core_->lighting.panel; },
          [this]() -> std::span<const uint8_t> {
            const int profile =
                std::clamp(context_.link.currentProfileIndex.load(), 0, device::kMaxProfiles - 1);
            return core_->schemes.Colours().ProfileBytes(profile);
          }});
  previewStep_ = [this] { preview_->Step(); };
  const auto texts = [this](const char* key) { return Text(key); };
  tray_ =
      std::make_unique<TrayIcon>(context_.tray, LoadTrayPictures(SkinIni(), SkinFolder()), texts);
  connect(tray_.get(), &TrayIcon::Command, this, &MainWindow::OnCommand);
  about_ = std::make_unique<AboutDialog>(
      [this](const char* key, int index) {
        return QString::fromStdU16String(context_.language.Language().GetText(key, index));
      },
      [this] { return context_.language.Language().GetLanguageIndex(); });
  connect(about_.get(), &AboutDialog::HelpRequested, this, [this] { OnCommand(kIdHelp); });
  connect(about_.get(), &AboutDialog::LinkActivated, this,
          [this](const QString& address) { context_.shell.OpenAddress(address); });
  previewTimer_.setSingleShot(true);
  connect(&previewTimer_, &QTimer::timeout, this, &MainWindow::OnPreviewTimer);
}

MainWindow::~MainWindow() {
  WaitForApply();
  StopDeviceThreads();
  if (qApp) qApp->removeEventFilter(this);
}

void MainWindow::CreateCommandButtons() {
  for (const CommandControl& control : kCommandControls) {
    auto* button = new skin::CPngButton(this);
    button->setObjectName(QString::number(control.id));
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    buttons_[control.id] = button;
    const int id = control.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  }
}

void MainWindow::CreatePlaceholders() {
  // The lighting panel's mode list and captions: the panel places and fills them.
  modeList_ = new QComboBox(this);
  modeList_->setObjectName(QString::number(kIdModeList));
  modeList_->hide();
  for (const LanguageStatic& text : kLanguageStatics) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(text.id));
    label->hide();
    statics_[text.id] = label;
  }
}

void MainWindow::SetLightingHooks(std::function<void()> refreshPanel,
                                  std::function<void()> keyMarks) {
  refreshLightingPanel_ = std::move(refreshPanel);
  recomputeKeyMarks_ = std::move(keyMarks);
}

bool MainWindow::OnInitDialog() {
  if (!CBaseDialog::OnInitDialog()) return false;
  // This platform's frameless window has no system menu: "&About..." (command 16) stays a
  // command reached from the tray menu.
  setWindowIcon(LoadApplicationIcon(SkinIni(), SkinFolder()));
  context_.app.currentProfile = -1;
  StartDeviceThreads();
  {
    auto guard = context_.model.locks.LockConfig();
    context_.model.strings.Clear();
  }
  persistence::ResetHostModel(context_.model);
  SetApplyEnabled(false);
  LoadPictures();
  linkAddress_ = QString::fromStdString(
      SkinIni().GetString(skin::kScreenSection, "Link", kDefaultLinkAddress));
  keyView_->Place(SkinIni(), core_->pictures);
  PlaceCommandControls();
  persistence::EnsureUserDataFolder(context_.language.Paths());
  // A tool window has no taskbar entry while hidden; the Open action makes it an ordinary one.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setWindowTitle(Text("MAIN_CAPTION"));
  tray_->Create();
  qApp->installEventFilter(this);
  QMetaObject::invokeMethod(
      this, [this] { OnUmInit(); }, Qt::QueuedConnection);
  OnUmLang(kTagLang, context_.language.Language().GetLanguageIndex());
  previewArmed_ = true;
  previewTimer_.setInterval(kPreviewFirstMs);
  if (isVisible()) previewTimer_.start();
  return true;
}

void MainWindow::LoadPictures() {
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Main);
  const QSize client = size();
  KeyViewPictures& pictures = core_->pictures;
  pictures.first = skin::LoadCanvasSet(SkinFolder(), spec.sets[0], client);
  pictures.second = skin::LoadCanvasSet(SkinFolder(), spec.sets[0], client);
  pictures.arrow = QPixmap::fromImage(skin::LoadSkinPicture(SkinFolder(), skin::kArrowSprite));
  core_->markOff = skin::StateCanvas(SkinFolder(), skin::kMarkOffPicture, client);
  core_->markOn = skin::StateCanvas(SkinFolder(), skin::kMarkOnPicture, client);
  busy_->LoadFrames(SkinFolder());
}

void MainWindow::PlaceCommandControls() {
  const skin::CanvasSet& set = core_->pictures.first;
  for (const CommandControl& control : kCommandControls) {
    skin::CPngButton& button = *buttons_.at(control.id);
    skin::PlaceImageButton(button, SkinIni(), skin::kButtonSection, control.skinKey,
                           skin::LooksFrom(set, LooksOf(control.skinKey)));
    button.show();
    if (control.tooltipKey != nullptr) button.SetTooltipText(Text(control.tooltipKey));
  }
  buttons_.at(kIdLink)->SetTooltipText(linkAddress_);
  skin::CPngButton& profiles = *buttons_.at(kIdProfileManager);
  profiles.SetTextStyle(true, 10, QStringLiteral("Arial Unicode MS"), Qt::white, Qt::white,
                        Qt::white, QColor(0x7F, 0x7F, 0x7F), Qt::white,
                        skin::CPngButton::kFormatVCenter | skin::CPngButton::kFormatSingleLine);
  profiles.SetTextAngle(268, true);
  skin::CPngButton& version = *buttons_.at(kIdVersion);
  version.setText(QString());
  version.SetTextStyle(true, 8, QStringLiteral("Verdana Unicode MS"), Qt::white, Qt::white,
                       Qt::white, Qt::white, Qt::white);
  version.setEnabled(false);
  skin::PlaceControl(*modeList_, SkinIni(), skin::kButtonSection, "CONTROL_XGcombox");
  skin::PlaceControl(*busy_, SkinIni(), skin::kButtonSection, "CONTROL_JDTStatic");
}

void MainWindow::OnUmLang(unsigned tag, int languageIndex) {
  if (tag != kTagLang) return;
  if (languageIndex < 0 || languageIndex > 5) languageIndex = 0;
  about_->OnLanguage(languageIndex);
  ApplyLanguageTexts(languageIndex);
}

void MainWindow::ApplyLanguageTexts(int languageIndex) {
  const persistence::Language& language = context_.language.Language();
  const auto text = [&](std::string_view key) {
    return QString::fromStdU16String(language.GetText(key, languageIndex));
  };
  for (const auto& [id, key] : kRenewedTooltips) buttons_.at(id)->SetTooltipText(text(key));
  for (const LanguageStatic& label : kLanguageStatics) {
    statics_.at(label.id)->setText(
        label.lightKey == nullptr
            ? QStringLiteral("RGB")
            : QString::fromStdU16String(language.GetLightText(label.lightKey, languageIndex)));
  }
  const QColor white(255, 255, 255);
  for (const auto& [id, key] : kCaptionedButtons) {
    skin::CPngButton& button = *buttons_.at(id);
    button.setText(text(key));
    button.SetTextStyle(true, 10, QStringLiteral("Arial Unicode MS"), white, QColor(255, 130, 0),
                        QColor(255, 155, 4), QColor(127, 127, 127), white);
  }
}

QString MainWindow::Text(std::string_view key) const {
  const persistence::Language& language = context_.language.Language();
  return QString::fromStdU16String(language.GetText(key, language.GetLanguageIndex()));
}

void MainWindow::StartDeviceThreads() {
  reader_ = std::make_unique<device::ConsumerReportReader>(
      context_.link.SharedBackend(), *port_, core_->trayState, context_.readerScanInterval);
  monitor_ = std::make_unique<device::DeviceMonitor>(context_.link, context_.app, *port_,
                                                     core_->trayState, context_.monitorTiming);
  threadsStopped_ = false;
  reader_->Start();
  monitor_->Start();
}

void MainWindow::StopDeviceThreads() {
  if (threadsStopped_) return;
  threadsStopped_ = true;
  port_->Close();
  // A device thread may be blocked in a send to this thread right now: keep the event loop
  // running (the closed port lets it go) while another thread waits for both to end.
  QEventLoop loop;
  std::thread stopper([this, &loop] {
    reader_->Stop();
    monitor_->Stop();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  stopper.join();
}

device::MainWindowPort& MainWindow::DevicePort() { return *port_; }
KeyboardView& MainWindow::KeyView() { return *keyView_; }
TrayIcon& MainWindow::Tray() { return *tray_; }
AboutDialog& MainWindow::About() { return *about_; }
const BusyPicture& MainWindow::Busy() const { return *busy_; }

skin::CPngButton* MainWindow::CommandButton(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

QWidget* MainWindow::Control(int id) const {
  if (id == kIdModeList) return modeList_;
  if (id == kIdBusyIndicator) return busy_;
  if (QWidget* button = CommandButton(id)) return button;
  return StaticText(id);
}

QLabel* MainWindow::StaticText(int id) const {
  const auto it = statics_.find(id);
  return it == statics_.end() ? nullptr : it->second;
}

}  // namespace vardex::ui
