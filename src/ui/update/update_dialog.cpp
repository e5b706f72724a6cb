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

// Skin key -> control id.
int ControlOfKey(std::string_view key) {
  static const std::map<std::string_view, int> kControls = {
      {"CONTROL_UPStatic", kIdUpdaterPath},   {"CONTROL_UPCombox", kIdUpdaterCombo},
      {"CONTROL_CUPButton", kIdUpdateCancel}, {"CONTROL_UPButton", kIdUpdateStart},
      {"CONTROL_OPENButton", kIdUpdaterOpen}, {"CONTROL_BACKUPButton", kIdUpdateBackup}};
  const auto it = kControls.find(key);
  return it == kControls.end() ? 0 : it->second;
}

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

// The buttons' tooltips (their pictures carry no words a screen reader could read).
constexpr std::pair<int, const char*> kButtonTips[] = {{kIdUpdaterOpen, "UPDATE_OPEN_PROMPT"},
                                                       {kIdUpdateStart, "UPDATE_START_PROMPT"},
                                                       {kIdUpdateCancel, "UPDATE_CANCEL_PROMPT"},
                                                       {kIdUpdateBackup, "UPDATE_BACKUP_PROMPT"}};

}  // namespace

UpdateDialog::UpdateDialog(UpdateDialogContext context)
    : skin::SkinnedDialog(nullptr, context.skinFile, context.skinFolder),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("149"));
  for (const skin::SkinKeySpec& key : skin::WindowSkin(skin::WindowId::Update).keys) {
    if (key.kind != skin::PlacementKind::ImageButton) continue;
    const int id = ControlOfKey(key.key);
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::number(id));
    buttons_[id] = button;
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  }
  pathText_ = new QLabel(this);
  pathText_->setObjectName(QString::number(kIdUpdaterPath));
  pathText_->setStyleSheet(
      QStringLiteral("QLabel{color:rgb(228,228,228);background:transparent;padding:0 4px;}"));
  pathText_->setTextFormat(Qt::PlainText);
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::number(kIdUpdaterCombo));
  combo_->hide();
}

void UpdateDialog::Open() {
  if (isVisible()) return;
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
    const int id = ControlOfKey(key.key);
    if (key.kind == skin::PlacementKind::ImageButton) {
      skin::PlaceImageButton(*buttons_.at(id), SkinIni(), skin::kButtonSection, key.key,
                             skin::LooksFrom(set, key.looks));
    } else {
      skin::PlaceControl(id == kIdUpdaterPath ? static_cast<QWidget&>(*pathText_) : *combo_,
                         SkinIni(), skin::kButtonSection, key.key);
    }
  }
  for (const auto& [id, key] : kButtonTips) buttons_.at(id)->SetTooltipText(Text(key));
  skin::OrderTabsByPosition(*this);
  pathText_->setText(FromPath(updater_));
  return true;
}

skin::PictureButton* UpdateDialog::Button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

void UpdateDialog::OnCommand(int id) {
  if (!isVisible()) return;
  switch (id) {
    case kIdUpdaterOpen: ChooseUpdater(); break;
    case kIdUpdateStart: StartUpdate(); break;
    case kIdUpdateCancel:
      SetUpdaterPath({});
      reject();
      break;
    case kIdUpdateBackup: Backup(); break;
    default: break;
  }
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
