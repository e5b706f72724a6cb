/*
 * Builds the main window in two stages and keeps its texts in the current language. The
 * constructor makes the actions, hidden controls and helper objects and wires them together;
 * Initialise then loads the skin and pictures, places the controls, attaches the window to the
 * session and starts it. Commands meet in one QAction per id, whose trigger calls Run, so a button
 * and a menu entry act alike. The maps from id to action, button and label, filled during
 * construction, serve the later placing, relabelling and lookups.
 */
#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <string>

#include "hostmodel/host_model.h"
#include "persistence/profile_file.h"
#include "persistence/user_data_folder.h"
#include "platform/qt/icon_family.h"
#include "platform/qt/message_box_service.h"
#include "platform/qt/shell_service.h"
#include "platform/qt/tray_service.h"
#include "session/language_session.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/main/about_dialog.h"
#include "ui/main/control_ids.h"
#include "ui/main/key_table.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/language_menu.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_preview_driver.h"
#include "ui/main/main_window_busy.h"
#include "ui/main/main_window_core.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {
// The base class is initialised first and reads the skin paths from context before the next
// initialiser moves it away. From there on only context_ may be used.
MainWindow::MainWindow(MainWindowContext context)
    : skin::SkinnedDialog(nullptr, context.mainSkinFile, context.skinFolder),
      context_(std::move(context)),
      core_(std::make_unique<MainWindowCore>()) {
  session::KeyboardSession& session = context_.session;
  session.SetJobListener([this](session::JobKind kind, bool done) {
    if (kind == session::JobKind::Apply || kind == session::JobKind::Restore) {
      emit ApplyFinished(done);
    }
  });
  // Actions come first: CreateCommandButtons connects each button to the action it finds, and the
  // tray and About connections below look actions up as well.
  CreateActions();
  CreateCommandButtons();
  CreatePlaceholders();
  busy_ = new BusyPicture(this);
  // These callbacks run later, on user input. The painting one goes through panel_, which is still
  // null here and is set further down, so nothing may call it before then.
  keyView_ = std::make_unique<KeyboardView>(
      *this, context_.language.Settings(),
      KeyViewActions{[this](int controlId) { return OpenKeyEditor(controlId); },
                     [this](int controlId) { panel_->PaintKey(controlId); },
                     [&session] { return session.Panel().LightingSwitchOn(); },
                     [&session] { session.SetChangesPending(true); }});
  // keyView_ is declared before preview_ in the class, so it is destroyed after it and the
  // reference passed here outlasts its user.
  preview_ = std::make_unique<LightingPreviewDriver>(
      *keyView_, PreviewSources{[&session] { return session.Panel().LightingSwitchOn(); },
                                [&session]() -> const devicemodel::LightingPanelState& {
                                  return session.Lighting().panel;
                                },
                                [&session]() -> std::span<const uint8_t> {
                                  // The index is an atomic that may hold a value outside the
                                  // profile range; clamping keeps the lookup within
                                  // 0..kMaxProfiles - 1, so -1, for instance, reads profile 0.
                                  const int profile =
                                      std::clamp(session.Link().currentProfileIndex.load(), 0,
                                                 device::kMaxProfiles - 1);
                                  return session.Panel().Colours().ProfileBytes(profile);
                                }});
  panel_ = std::make_unique<LightingPanel>(*this, session.Panel(), context_.language.Language());
  modeList_ = &panel_->EffectList();
  // The key is looked up on each call, so a caller that asks again after a language change gets
  // the new text.
  const auto texts = [this](const char* key) { return Text(key); };
  tray_ = std::make_unique<TrayIcon>(context_.tray, LoadTrayPictures(SkinIni(), SkinFolder()),
                                     texts, [this](int id) { return Action(id); });
  // This frameless window has no system menu: the tray menu offers the update.
  tray_->AddCommand(Action(kIdUpdate), "MENU_4");
  about_ = std::make_unique<AboutDialog>(
      [this](const char* key, int index) {
        return QString::fromStdU16String(context_.language.Language().GetText(key, index));
      },
      [this] { return context_.language.Language().GetLanguageIndex(); });
  // Help asked for in About triggers the same action as the help command, which leaves Run as the
  // one place that carries it out.
  connect(about_.get(), &AboutDialog::HelpRequested, Action(kIdHelp), &QAction::trigger);
  languages_ = std::make_unique<LanguageMenu>(context_.language.Language());
  connect(languages_.get(), &LanguageMenu::Chosen, this, &MainWindow::ChooseLanguage);
  tray_->AddCommand(languages_->Menu().menuAction(), "MENU_LANGUAGE");
  connect(about_.get(), &AboutDialog::LinkActivated, this,
          [this](const QString& address) { context_.shell.OpenAddress(address); });
  // A single-shot timer fires once per start, so every further tick needs another start().
  previewTimer_.setSingleShot(true);
  connect(&previewTimer_, &QTimer::timeout, this, &MainWindow::OnPreviewTimer);
}

// The session holds a listener that captures this window, and is given the window as its view. It
// is stopped in the destructor body, while the controls and helper objects still exist. qApp is
// null when the application object is already gone.
MainWindow::~MainWindow() {
  context_.session.Stop();
  if (qApp) qApp->removeEventFilter(this);
}

void MainWindow::CreateActions() {
  for (const WindowCommand& command : kWindowCommands) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(command.name));
    action->setData(command.id);
    // The lambda outlives the loop, so it captures a copy of the id.
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_[id] = action;
  }
}

QAction* MainWindow::Action(int id) const {
  const auto it = actions_.find(id);
  // find() is used because operator[] would insert a null action for an unknown id.
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::CreateCommandButtons() {
  for (const CommandControl& control : kCommandControls) {
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::fromLatin1(CommandName(control.id)));
    button->hide();
    buttons_[control.id] = button;
    // A control whose id has no action stays unconnected; its click then starts nothing from here.
    if (QAction* action = Action(control.id))
      connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
  }
}

void MainWindow::CreatePlaceholders() {
  // The lighting panel's captions: the panel places and shows them.
  for (const LanguageStatic& text : kLanguageStatics) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("label-%1").arg(text.id));
    label->hide();
    statics_[text.id] = label;
  }
}

// The order matters: the pictures must be loaded before the key view and the command buttons are
// placed from them, and linkAddress_ must be read before it becomes a tooltip. When the base class
// fails, nothing below has run and the session is neither attached nor started.
bool MainWindow::Initialise() {
  if (!SkinnedDialog::Initialise()) return false;
  // This platform's frameless window has no system menu: "&About..." (command 16) stays a
  // command reached from the tray menu.
  setWindowIcon(LoadApplicationIcon(SkinIni(), SkinFolder()));
  session::KeyboardSession& session = context_.session;
  session.Active().Forget();
  session.Model().strings.Clear();
  persistence::ResetHostModel(session.Model());
  session.AttachView(*this);
  session.SetChangesPending(false);
  LoadPictures();
  linkAddress_ = QString::fromStdString(
      SkinIni().GetString(skin::kScreenSection, "Link", kDefaultLinkAddress));
  keyView_->Place(SkinIni(), core_->pictures);
  NameKeyViewControls();
  PlaceCommandControls();
  persistence::EnsureUserDataFolder(context_.language.Paths());
  panel_->Place();
  skin::OrderTabsByPosition(*this);
  // A tool window has no taskbar entry while hidden; the Open action makes it an ordinary one.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setWindowTitle(Text("MAIN_CAPTION"));
  tray_->Create();
  qApp->installEventFilter(this);
  // Queued, so it runs from the event loop after Initialise has returned. A slot connected to
  // Initialised right after that return still gets the signal.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The tray menu relabels itself each time it opens (TrayIcon): only the hiding is left.
        hide();
        emit Initialised();
      },
      Qt::QueuedConnection);
  Relabel(context_.language.Language().GetLanguageIndex());
  session.Start();
  previewArmed_ = true;
  previewTimer_.setInterval(kPreviewFirstMs);
  // While the window is hidden only the interval is set and the timer stays stopped.
  if (isVisible()) previewTimer_.start();
  return true;
}

void MainWindow::NameKeyViewControls() {
  // The key buttons are named by their tooltips (the key and its assignment); the controls
  // around them carry their names here.
  const auto name = [this](int id, const QString& text) {
    // A control the key view has no button for is skipped.
    if (skin::PictureButton* button = keyView_->Button(id)) button->setAccessibleName(text);
  };
  name(kIdFn, Text("KEYVIEW_FN"));
  // The D key ids must be consecutive from kIdD1: n = 0 names kIdD1 with number 1, n = 1 names the
  // next id with number 2.
  for (int n = 0; n < kDKeyCount; ++n) name(kIdD1 + n, Text("KEYVIEW_DKEY").arg(n + 1));
  name(kIdLockCaps, Text("KEYVIEW_CAPS_LOCK"));
  name(kIdLockNum, Text("KEYVIEW_NUM_LOCK"));
  name(kIdLockScroll, Text("KEYVIEW_SCROLL_LOCK"));
  name(kIdLockAb, Text("KEYVIEW_BANK"));
  name(kIdFlipIndicator, Text("KEYVIEW_FLIP_STATE"));
  for (int id : {kIdFlipLeft, kIdFlipRight, kIdArrowLeft, kIdArrowRight}) {
    if (skin::PictureButton* button = keyView_->Button(id))
      button->SetTooltipText(Text("KEYVIEW_FLIP_PROMPT"));
  }
}

void MainWindow::LoadPictures() {
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Main);
  // The canvases are made for the window's size at this moment, so the window must have its final
  // size before this call.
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
    // at() throws for an id without a button. CreateCommandButtons walks the same table, so each
    // entry has one.
    skin::PictureButton& button = *buttons_.at(control.id);
    skin::PlaceImageButton(button, SkinIni(), skin::kButtonSection, control.skinKey,
                           skin::LooksFrom(set, LooksOf(control.skinKey)));
    button.show();
    if (control.tooltipKey != nullptr) button.SetTooltipText(Text(control.tooltipKey));
  }
  // Set after the loop, so the address replaces any tooltip the table gave this button.
  buttons_.at(kIdLink)->SetTooltipText(linkAddress_);
  skin::PictureButton& profiles = *buttons_.at(kIdProfileManager);
  profiles.SetTextStyle(
      true, 10, QStringLiteral("Arial Unicode MS"), Qt::white, Qt::white, Qt::white,
      QColor(0x7F, 0x7F, 0x7F), Qt::white,
      skin::PictureButton::kFormatVCenter | skin::PictureButton::kFormatSingleLine);
  profiles.SetTextAngle(268, true);
  skin::PictureButton& version = *buttons_.at(kIdVersion);
  version.setText(QString());
  version.SetTextStyle(true, 8, QStringLiteral("Verdana Unicode MS"), Qt::white, Qt::white,
                       Qt::white, Qt::white, Qt::white);
  // Disabled, the button takes no clicks. Its text is empty, so the accessible name carries the
  // prompt and the application version for screen readers.
  version.setEnabled(false);
  version.setAccessibleName(Text("MAIN_VERSION_PROMPT") + QLatin1Char(' ') +
                            QCoreApplication::applicationVersion());
  // Only placed: the busy picture stays hidden until a show is requested.
  skin::PlaceControl(*busy_, SkinIni(), skin::kButtonSection, "CONTROL_JDTStatic");
}

void MainWindow::Relabel(int languageIndex) {
  // An index outside 0..5 falls back to language 0, so both 6 and -1 give 0. The corrected value
  // is what About, the signal's receivers, this window and the panel all get.
  if (languageIndex < 0 || languageIndex > 5) languageIndex = 0;
  about_->OnLanguage(languageIndex);
  emit LanguageChanged(languageIndex);
  ApplyLanguageTexts(languageIndex);
  panel_->Relabel(languageIndex);
}

// Uses the index it is given, unlike Text, which asks for the current language. The ids in the
// tables must exist in buttons_ and statics_, since at() throws otherwise.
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
    skin::PictureButton& button = *buttons_.at(id);
    button.setText(text(key));
    button.SetTextStyle(true, 10, QStringLiteral("Arial Unicode MS"), white, QColor(255, 130, 0),
                        QColor(255, 155, 4), QColor(127, 127, 127), white);
  }
}

// The result is a plain copy in the language current at the call; a control set from it keeps the
// old text until it is set again.
QString MainWindow::Text(std::string_view key) const {
  const persistence::Language& language = context_.language.Language();
  return QString::fromStdU16String(language.GetText(key, language.GetLanguageIndex()));
}

KeyboardView& MainWindow::KeyView() { return *keyView_; }
TrayIcon& MainWindow::Tray() { return *tray_; }
AboutDialog& MainWindow::About() { return *about_; }
const BusyPicture& MainWindow::Busy() const { return *busy_; }

skin::PictureButton* MainWindow::CommandButton(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// The mode list and the busy picture are not in buttons_, so they are checked first. An id that is
// no command button either goes to the lighting panel, whose answer is returned as it is.
QWidget* MainWindow::Control(int id) const {
  if (id == kIdModeList) return modeList_;
  if (id == kIdBusyIndicator) return busy_;
  if (QWidget* button = CommandButton(id)) return button;
  return panel_->Control(id);
}

QLabel* MainWindow::StaticText(int id) const {
  const auto it = statics_.find(id);
  return it == statics_.end() ? nullptr : it->second;
}

}  // namespace vardex::ui
