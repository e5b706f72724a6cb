/*
 * Shows profile files as table rows and turns them into a stored list and an active profile.
 * Initialise fills the table at each opening, the button commands add or remove rows, and Apply
 * reads the paths and the tick back out of the cells, so the table itself is the working copy.
 * Three flags steer this: filling_ marks changes made by code, changed_ follows unapplied edits,
 * and open_ pairs the session's opened and closed calls. OK and Cancel both end in done, which
 * empties the table.
 */
#include "ui/profiles/profile_list_dialog.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "devicemodel/device_block.h"
#include "persistence/profile_file.h"
#include "platform/qt/file_dialog_service.h"
#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"
#include "ui/main/profile_file_requests.h"

namespace vardex::ui {
namespace {

// Fill puts the on-board slots first, so in a fresh list rows 0 to 2 stand for slots 0 to 2.
constexpr int kSlots = 3;

// The image buttons: the skin key that places each, its object name and its tooltip (the
// pictures carry no words a screen reader could read).
struct ButtonSpec {
  std::string_view skinKey;
  ProfileListButton button;
  const char* name;
  const char* tooltipKey;
};
constexpr ButtonSpec kButtons[] = {
    {"CONTROL_OK", ProfileListButton::Ok, "ok", "PROFILE_LIST_OK_PROMPT"},
    {"CONTROL_CANCEL", ProfileListButton::Cancel, "cancel", "PROFILE_LIST_CANCEL_PROMPT"},
    {"FUNC_ADD", ProfileListButton::Add, "add", "PROFILE_LIST_ADD_PROMPT"},
    {"FUNC_LOAD", ProfileListButton::Load, "load", "PROFILE_LIST_LOAD_PROMPT"},
    {"FUNC_DELETE", ProfileListButton::Delete, "delete", "PROFILE_LIST_DELETE_PROMPT"},
    {"CONTROL2_APPLY", ProfileListButton::Apply, "apply", "PROFILE_LIST_APPLY_PROMPT"}};

const ButtonSpec* ButtonOfKey(std::string_view key) {
  for (const ButtonSpec& spec : kButtons) {
    if (spec.skinKey == key) return &spec;
  }
  return nullptr;
}

QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.string().c_str());
}

// The folder as the list shows it and as Apply joins it with the name: with a closing separator.
QString FolderText(const std::filesystem::path& file) { return FromPath(file.parent_path() / ""); }

// Without the editable flag the text stays as built, which matters because Apply rebuilds the file
// path from it.
QTableWidgetItem* TextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setToolTip(text);  // a long folder is cut short in its column
  return item;
}

}  // namespace

// The base class is built before context_, so it reads the skin paths while the parameter still
// holds them; the move comes after.
ProfileListDialog::ProfileListDialog(ProfileListContext context)
    : skin::SkinnedDialog(nullptr, context.skinFile, context.skinFolder),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("profile-list"));
  CreateControls();
  session::SessionSignals& told = context_.session.Signals();
  profileSelected_ = told.profileSelected.Connect([this](int slot) { SelectSlot(slot); });
  dialogsClosing_ = told.dialogsClosing.Connect([this] {
    if (open_) reject();
  });
}

ProfileListDialog::~ProfileListDialog() = default;

// Buttons are made from the skin's key list, while the connections and SetChanged look them up by
// command. Each command therefore needs its key in that list; SetChanged uses at(), which throws
// if the Apply button is missing.
void ProfileListDialog::CreateControls() {
  for (const skin::SkinKeySpec& key : skin::WindowSkin(skin::WindowId::Profile).keys) {
    const ButtonSpec* spec = ButtonOfKey(key.key);
    if (spec == nullptr) continue;
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::fromLatin1(spec->name));
    buttons_[spec->button] = button;
  }
  // Each command is the click of its button.
  using Self = ProfileListDialog;
  connect(Button(ProfileListButton::Ok), &QAbstractButton::clicked, this, &Self::ApplyAndClose);
  connect(Button(ProfileListButton::Cancel), &QAbstractButton::clicked, this, [this] {
    if (isVisible()) reject();
  });
  connect(Button(ProfileListButton::Add), &QAbstractButton::clicked, this, &Self::Add);
  connect(Button(ProfileListButton::Load), &QAbstractButton::clicked, this, &Self::Load);
  connect(Button(ProfileListButton::Delete), &QAbstractButton::clicked, this, &Self::Delete);
  connect(Button(ProfileListButton::Apply), &QAbstractButton::clicked, this, &Self::Apply);
  list_ = new QTableWidget(0, 3, this);
  list_->setObjectName(QStringLiteral("PROGRAM_LIST"));
  list_->verticalHeader()->hide();
  QHeaderView* header = list_->horizontalHeader();
  // The user cannot drag the columns: they keep 60, 120 and 230 pixels, 410 in all.
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  for (int column = 0; column < 3; ++column) list_->setColumnWidth(column, kColumnWidths[column]);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->setStyleSheet(QStringLiteral(
      "QTableWidget{background:#0b0c0e;color:#e4e4e4;gridline-color:#30353d;"
      "border:1px solid #30353d;selection-background-color:#1f6f7a;selection-color:#ffffff;}"
      "QHeaderView{background:#1a1d22;}"
      "QHeaderView::section{background:#1a1d22;color:#e4e4e4;border:0;"
      "border-right:1px solid #30353d;border-bottom:1px solid #30353d;padding:2px 4px;}"
      "QTableView::indicator{width:12px;height:12px;border:1px solid #8a939e;"
      "background:#0b0c0e;}"
      "QTableView::indicator:checked{background:#27b3c4;border-color:#e4e4e4;}"));
  connect(list_, &QTableWidget::itemChanged, this, &ProfileListDialog::OnItemChanged);
}

void ProfileListDialog::Open() {
  if (isVisible() || context_.session.Busy() || context_.session.Stopped()) return;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

bool ProfileListDialog::Initialise() {
  if (!SkinnedDialog::Initialise()) return false;
  // Reported once per opening, even if this runs again before done has cleared the flag.
  if (!open_) {
    open_ = true;
    context_.session.ProfileListOpened();
  }
  setWindowTitle(QStringLiteral("Vardex Tolmar"));
  // Each opening in the language of the moment.
  list_->setHorizontalHeaderLabels(
      {Text("PROFILE_LIST_ACTIVE"), Text("PROFILE_LIST_NAME"), Text("PROFILE_LIST_FOLDER")});
  PlaceControls();
  skin::OrderTabsByPosition(*this);
  Fill();
  SetChanged(false);
  return true;
}

void ProfileListDialog::PlaceControls() {
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::Profile);
  // The state pictures are drawn once for the process; later openings reuse the canvases.
  const skin::CanvasSet set = skin::LoadCanvasSet(SkinFolder(), spec.sets[0], size());
  const QPixmap disabled = skin::DisabledLook(set[0]);
  for (const skin::SkinKeySpec& key : spec.keys) {
    if (const ButtonSpec* buttonSpec = ButtonOfKey(key.key)) {
      // CreateControls walks the same keys with the same lookup, so at() finds a button for each
      // one.
      skin::PictureButton& button = *buttons_.at(buttonSpec->button);
      skin::PlaceImageButton(button, SkinIni(), skin::kButtonSection, key.key,
                             skin::LooksFrom(set, key.looks));
      // The skin's disabled slot is the pressed picture; a disabled button reads as disabled.
      button.SetCanvases(set[0], set[1], set[2], disabled, set[0]);
      button.SetTooltipText(Text(buttonSpec->tooltipKey));
    } else if (key.kind == skin::PlacementKind::Plain) {
      skin::PlaceControl(*list_, SkinIni(), skin::kButtonSection, key.key);
    }
  }
}

void ProfileListDialog::Fill() {
  filling_ = true;
  list_->setRowCount(0);
  const std::filesystem::path& folder = context_.session.Profiles().paths.userDataFolder;
  for (int slot = 0; slot < kSlots; ++slot) AppendRow(persistence::ProfileCachePath(folder, slot));
  const int current = context_.session.Active().Get();
  // An active profile outside 0 to 2 leaves the rows unticked, and TickedRow then gives -1.
  if (current >= 0 && current < kSlots) {
    list_->item(current, kColumnActive)->setCheckState(Qt::Checked);
  }
  filling_ = false;
}

// Splits the path into the two text cells that Apply joins again: /data/Game.zpr becomes "Game"
// and "/data/". The earlier value of filling_ is put back instead of false, because Fill calls
// this in a loop and must stay guarded until it has set its own tick.
void ProfileListDialog::AppendRow(const std::filesystem::path& file) {
  const bool wasFilling = filling_;
  filling_ = true;
  const int row = list_->rowCount();
  list_->insertRow(row);
  auto* box = new QTableWidgetItem;
  box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  box->setCheckState(Qt::Unchecked);
  list_->setItem(row, kColumnActive, box);
  list_->setItem(row, kColumnName, TextItem(FromPath(file.stem())));
  list_->setItem(row, kColumnFolder, TextItem(FolderText(file)));
  filling_ = wasFilling;
}

// With row 0 ticked, ticking row 2 clears row 0 under filling_, so the nested signal returns at
// the first test and the change is reported once. Unticking a row clears nothing else, which can
// leave no row ticked.
void ProfileListDialog::OnItemChanged(QTableWidgetItem* item) {
  if (filling_ || item->column() != kColumnActive) return;
  // At most one row is ticked: ticking one clears the others.
  if (item->checkState() == Qt::Checked) {
    filling_ = true;
    for (int row = 0; row < list_->rowCount(); ++row) {
      QTableWidgetItem* other = list_->item(row, kColumnActive);
      if (other != item && other->checkState() != Qt::Unchecked) {
        other->setCheckState(Qt::Unchecked);
      }
    }
    filling_ = false;
  }
  SetChanged(true);
}

int ProfileListDialog::TickedRow() const {
  for (int row = 0; row < list_->rowCount(); ++row) {
    if (list_->item(row, kColumnActive)->checkState() == Qt::Checked) return row;
  }
  return -1;
}

skin::PictureButton* ProfileListDialog::Button(ProfileListButton button) const {
  const auto it = buttons_.find(button);
  return it == buttons_.end() ? nullptr : it->second;
}

// The one place that sets changed_ after construction, so the flag, the session's copy and the
// Apply button stay in step.
void ProfileListDialog::SetChanged(bool changed) {
  changed_ = changed;
  context_.session.SetProfileListChanged(changed);
  buttons_.at(ProfileListButton::Apply)->setEnabled(changed);
}

// Follows a switch made elsewhere, with filling_ keeping these ticks from counting as edits. A
// slot number without a row leaves the rows unticked. A hidden dialog needs nothing, as its table
// is empty and the next Fill reads the active profile.
void ProfileListDialog::SelectSlot(int slot) {
  if (!isVisible()) return;
  filling_ = true;
  for (int row = 0; row < list_->rowCount(); ++row) {
    list_->item(row, kColumnActive)->setCheckState(row == slot ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  SetChanged(false);
}

// Works on disk at once: the file is created here, while its place in the stored list waits for
// Apply. Cancel drops the row but leaves the file.
void ProfileListDialog::Add() {
  if (!isVisible()) return;
  // The suggested file lies inside the user data folder.
  const QString initialName = FromPath(context_.session.Profiles().paths.userDataFolder /
                                       Text("PROFILE_NEW").toStdU16String());
  const auto chosen = context_.files.ChooseSaveFile(
      ProfileSaveRequest(initialName, context_.session.Language().Texts()), this);
  if (!chosen || !isVisible()) return;  // cancelled, or the dialog was closed meanwhile
  if (persistence::CreateProfileFile(*chosen) != 1) {
    // No row for a file that is not there.
    context_.session.Profiles().window.ShowMessage("PROFILE_CREATE_FAILED");
    return;
  }
  AppendRow(*chosen);
  SetChanged(true);
}

void ProfileListDialog::Load() {
  if (!isVisible()) return;
  const auto chosen = context_.files.ChooseOpenFile(
      ProfileOpenRequest(context_.session.Profiles().paths.userDataFolder,
                         context_.session.Language().Texts()),
      this);
  if (!chosen || !isVisible()) return;
  AppendRow(*chosen);  // the file is not read
  SetChanged(true);
}

// Takes a row out of the list and leaves the file on disk alone. Removing a row raises no
// itemChanged, hence the explicit SetChanged.
void ProfileListDialog::Delete() {
  if (!isVisible()) return;
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (!selected.isEmpty()) {
    const auto first = std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    list_->removeRow(first->row());
  }
  SetChanged(true);
}

// Apply must come first: accept ends in done, which empties the table that Apply reads, and Apply
// does nothing once the dialog is hidden.
void ProfileListDialog::ApplyAndClose() {
  if (!isVisible()) return;
  Apply();
  accept();
}

// Joins the cells of each row in row order: "/data/", "Game" and ".zpr" give /data/Game.zpr, the
// separator coming from FolderText. The list is stored before the session is asked to switch
// profiles.
void ProfileListDialog::Apply() {
  if (!isVisible()) return;
  std::vector<std::filesystem::path> files;
  for (int row = 0; row < list_->rowCount(); ++row) {
    const QString path = list_->item(row, kColumnFolder)->text() +
                         list_->item(row, kColumnName)->text() + QStringLiteral(".zpr");
    files.emplace_back(QFile::encodeName(path).toStdString());
  }
  context_.settings.WriteProfileList(files);
  // A tick in row 1 is passed on as 1, one in row 3 as 0, and no tick as -1.
  const int ticked = TickedRow();
  // A ticked row beyond the slots selects profile 0, as the profile switch treats such a slot.
  context_.session.ApplyProfileList(ticked < 0 ? -1 : ticked >= kSlots ? 0 : ticked);
  SetChanged(false);
}

// open_ is cleared before the session is told, so a closing signal raised during that call finds
// the list closed and does not reject again. The rows go under filling_, and the base class
// finishes last.
void ProfileListDialog::done(int result) {
  if (open_) {
    open_ = false;
    context_.session.ProfileListClosed();
  }
  SetChanged(false);
  filling_ = true;
  list_->setRowCount(0);
  filling_ = false;
  SkinnedDialog::done(result);
}

// F1 stops here; other keys, Escape among them, go to the base class.
void ProfileListDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    emit HelpRequested();
    return;
  }
  SkinnedDialog::keyPressEvent(event);
}

QString ProfileListDialog::Text(std::string_view key) const {
  return QString::fromStdU16String(context_.session.Profiles().texts.GetText(key));
}

}  // namespace vardex::ui
