#include "ui/update/update_dialog.h"

#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "platform/qt/file_dialog_service.h"
#include "platform/qt/message_box_service.h"
#include "session/profile_transfers.h"
#include "session/update_handoff.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/main/profile_file_requests.h"

namespace vardex::ui {
namespace {

// The image buttons: the skin key that places each, its object name and its tooltip (the
// pictures carry no words a screen reader could read).
struct ButtonSpec {
  std::string_view skinKey;
  UpdateButton button;
  const char* name;
  const char* tooltipKey;
};
constexpr ButtonSpec kButtons[] = {
    {"CONTROL_OPENButton", UpdateButton::Open, "choose-updater", "UPDATE_OPEN_PROMPT"},
    {"CONTROL_UPButton", UpdateButton::Start, "start-update", "UPDATE_START_PROMPT"},
    {"CONTROL_CUPButton", UpdateButton::Cancel, "cancel-update", "UPDATE_CANCEL_PROMPT"},
    {"CONTROL_BACKUPButton", UpdateButton::Backup, "backup", "UPDATE_BACKUP_PROMPT"}};

const ButtonSpec* ButtonOfKey(std::string_view key) {
  for (const ButtonSpec& spec : kButtons) {
    if (spec.skinKey == key) return &spec;
  }
  return nullptr;
}

// The plain controls' skin keys.
constexpr std::string_view kPathKey = "CONTROL_UPStatic";

QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.string().c_str());
}

// The open dialog of an updater: programs on this system carry no extension, so it lists every
// file of the Package folder.
platform::qt::FileDialogRequest UpdaterRequest(const std::filesystem::path& packageFolder,
                                               const QString& filterName) {
  platform::qt::FileDialogRequest request;
  request.initialFolder = packageFolder;
  request.initialName = QStringLiteral("*");
  request.nameFilters = {filterName + QStringLiteral(" (*)")};
  return request;
}

}  // namespace

UpdateDialog::UpdateDialog(UpdateDialogContext context)
    : skin::SkinnedDialog(nullptr, context.skinFile, context.skinFolder),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("update"));
  for (const skin::SkinKeySpec& key : skin::WindowSkin(skin::WindowId::Update).keys) {
    if (key.kind != skin::PlacementKind::ImageButton) continue;
    const ButtonSpec* spec = ButtonOfKey(key.key);
    if (spec == nullptr) continue;
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::fromLatin1(spec->name));
    buttons_[spec->button] = button;
  }
  // Each command is the click of its button; a click after the dialog closed does nothing.
  const auto clicked = [this](UpdateButton button, void (UpdateDialog::*command)()) {
    connect(Button(button), &QAbstractButton::clicked, this, [this, command] {
      if (isVisible()) (this->*command)();
    });
  };
  clicked(UpdateButton::Open, &UpdateDialog::ChooseUpdater);
  clicked(UpdateButton::Start, &UpdateDialog::StartUpdate);
  clicked(UpdateButton::Cancel, &UpdateDialog::CancelUpdate);
  clicked(UpdateButton::Backup, &UpdateDialog::Backup);
  pathText_ = new QLabel(this);
  pathText_->setObjectName(QStringLiteral("updater-path"));
  pathText_->setStyleSheet(
      QStringLiteral("QLabel{color:rgb(228,228,228);background:transparent;padding:0 4px;}"));
  pathText_->setTextFormat(Qt::PlainText);
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("updater-list"));
  combo_->hide();
}

void UpdateDialog::Open() {
  if (isVisible() || context_.session.Busy() || context_.session.Stopped()) return;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

bool UpdateDialog::Initialise() {
  if (!SkinnedDialog::Initialise()) return false;
  setWindowTitle(QStringLiteral("Vardex Tolmar"));
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Update);
  // The two pictures are drawn once for the process; later openings reuse the canvases.
  const skin::CanvasSet set = skin::LoadCanvasSet(SkinFolder(), spec.sets[0], size());
  for (const skin::SkinKeySpec& key : spec.keys) {
    if (key.kind == skin::PlacementKind::ImageButton) {
      if (const ButtonSpec* button = ButtonOfKey(key.key)) {
        skin::PlaceImageButton(*buttons_.at(button->button), SkinIni(), skin::kButtonSection,
                               key.key, skin::LooksFrom(set, key.looks));
      }
    } else {
      skin::PlaceControl(key.key == kPathKey ? static_cast<QWidget&>(*pathText_) : *combo_,
                         SkinIni(), skin::kButtonSection, key.key);
    }
  }
  for (const ButtonSpec& button : kButtons)
    buttons_.at(button.button)->SetTooltipText(Text(button.tooltipKey));
  skin::OrderTabsByPosition(*this);
  pathText_->setText(FromPath(updater_));
  return true;
}

skin::PictureButton* UpdateDialog::Button(UpdateButton button) const {
  const auto it = buttons_.find(button);
  return it == buttons_.end() ? nullptr : it->second;
}

void UpdateDialog::CancelUpdate() {
  SetUpdaterPath({});
  reject();
}

void UpdateDialog::ChooseUpdater() {
  const auto chosen = context_.files.ChooseOpenFile(
      UpdaterRequest(context_.packageFolder, Text("FILTER_UPDATER_PROGRAMS")), this);
  SetUpdaterPath(chosen.value_or(std::filesystem::path()));
  // The process works in the Package folder from now on, also after a cancelled choice.
  QDir::setCurrent(FromPath(context_.packageFolder));
  repaint();
}

void UpdateDialog::StartUpdate() {
  // The boot-loader command is a keyboard transfer: it runs on the session's worker, behind any
  // job before it, and the dialog hears the outcome afterwards.
  auto result = std::make_shared<session::HandOffResult>();
  context_.session.RunTransfer(
      [result, updater = updater_, folder = context_.packageFolder](device::DeviceLink& link) {
        *result = session::HandOffToUpdater(link, updater, folder);
        return result->bootloaderResult;
      },
      [this, result](device::DeviceResult /*unused*/) { FinishUpdate(*result); });
}

void UpdateDialog::FinishUpdate(const session::HandOffResult& result) {
  using Step = session::HandOffResult::Step;
  if (result.step == Step::NoUpdater && result.check == session::UpdaterCheck::Missing) {
    Say(kUpdateNoFile);
    return;
  }
  if (result.step == Step::BootloaderFailed) {
    Say(kUpdateNoBootloader);
    return;
  }
  // From here on the choice is used up, whether the updater runs or not. A file that is no
  // program, or a missing Package folder, is refused before the keyboard is told anything.
  SetUpdaterPath({});
  if (result.step == Step::Started) {
    reject();
    return;
  }
  Say(kUpdateCannotStart);
}

void UpdateDialog::Backup() {
  const auto chosen = context_.files.ChooseSaveFile(
      ProfileSaveRequest(QStringLiteral("*.zpr"), context_.session.Language().Texts()), this);
  if (!chosen) return;
  const bool written = session::BackupHostModel(context_.session.Link(), context_.session.Model(),
                                                *chosen) == session::BackupResult::Written;
  Say(written ? kBackupWritten : kBackupFailed);
}

void UpdateDialog::SetUpdaterPath(std::filesystem::path updater) {
  updater_ = std::move(updater);
  pathText_->setText(FromPath(updater_));
}

QString UpdateDialog::Text(const char* key) const {
  return QString::fromStdU16String(context_.session.Language().Texts().GetText(key));
}

void UpdateDialog::Say(const char* key) { context_.messages.ShowMessage(Text(key), this); }

}  // namespace vardex::ui
