/*
 * Edits a private copy of the rules, rules_, and shows it in a table whose row numbers are the
 * indexes into rules_.rules. Open stores the rules and the desktop before showing; Initialise
 * places the controls, labels them and fills the table. Adding, moving and removing change rules_
 * first, then rebuild the table with Fill and select a row again, because the rebuild loses the
 * selection. Nothing is written here: Apply passes rules_ to the context's callback and closes the
 * dialog only if that returns true.
 */
#include "ui/app_profiles/app_profiles_dialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <utility>

#include "skin/core/skin_catalogue.h"
#include "skin/qt/picture_button.h"
#include "skin/qt/skin_placement.h"
#include "skin/qt/state_canvas.h"

namespace vardex::ui {
namespace {

constexpr int kColumnApplication = 0;
constexpr int kColumnTitle = 1;
constexpr int kColumnProfile = 2;
// In pixels, indexed by the column numbers above.
constexpr int kColumnWidths[] = {170, 170, 90};

// The buttons and the language keys of their tooltips.
constexpr std::pair<std::string_view, std::string_view> kButtonTips[] = {
    {"FUNC_APP_ADD", "APP_PROFILES_ADD"},   {"FUNC_APP_UP", "APP_PROFILES_UP"},
    {"FUNC_APP_DOWN", "APP_PROFILES_DOWN"}, {"FUNC_APP_REMOVE", "APP_PROFILES_REMOVE"},
    {"CONTROL2_APPLY", "PROFILE_APPLY"},    {"CONTROL_CANCEL", "PROFILE_CANCLE"}};

// The position is the profile number: PROFILE_1 is profile 0. The combo boxes are filled in this
// order, so their indexes depend on it.
constexpr std::string_view kProfileKeys[] = {"PROFILE_1", "PROFILE_2", "PROFILE_3"};

const QString kFieldStyle = QStringLiteral(
    "QComboBox,QLineEdit{background:#0b0c0e;color:#e4e4e4;border:1px solid #30353d;"
    "padding:1px 4px;}QLabel{color:#e4e4e4;background:transparent;}");

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

// The base takes its two paths before the context is moved into context_.
AppProfilesDialog::AppProfilesDialog(AppProfilesDialogContext context)
    : skin::SkinnedDialog(nullptr, context.skinFile, context.skinFolder),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("app-profiles"));
  CreateControls();
}

void AppProfilesDialog::CreateControls() {
  for (const auto& buttonTip : kButtonTips) {
    const auto key = buttonTip.first;
    auto* button = new skin::PictureButton(this);
    button->setObjectName(QString::fromLatin1(key.data(), static_cast<int>(key.size())));
    // A click on a button leaves the keyboard focus in the input field.
    button->setFocusPolicy(Qt::NoFocus);
    buttons_[key] = button;
  }
  // Each command is the click of its button.
  using Self = AppProfilesDialog;
  const std::pair<std::string_view, void (Self::*)()> commands[] = {
      {"FUNC_APP_ADD", &Self::AddRule},      {"FUNC_APP_UP", &Self::MoveUp},
      {"FUNC_APP_DOWN", &Self::MoveDown},    {"FUNC_APP_REMOVE", &Self::RemoveSelected},
      {"CONTROL2_APPLY", &Self::ApplyRules}, {"CONTROL_CANCEL", &Self::reject}};
  // at() throws for a key that kButtonTips does not list, so a new command needs its entry there
  // too.
  for (const auto& [key, command] : commands)
    connect(buttons_.at(key), &QAbstractButton::clicked, this, command);
  list_ = new QTableWidget(0, 3, this);
  list_->setObjectName(QStringLiteral("APP_RULE_LIST"));
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int column = 0; column < 3; ++column) list_->setColumnWidth(column, kColumnWidths[column]);
  // SelectedRow asks for selectedRows(), which reports only rows selected in full, so clicks must
  // select whole rows.
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are only a view; text typed into one would not reach rules_.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setStyleSheet(QStringLiteral(
      "QTableWidget{background:#0b0c0e;color:#e4e4e4;gridline-color:#30353d;"
      "border:1px solid #30353d;selection-background-color:#1f6f7a;selection-color:#ffffff;}"
      "QHeaderView::section{background:#1a1d22;color:#e4e4e4;border:0;padding:2px 4px;}"));
  connect(list_, &QTableWidget::itemSelectionChanged, this, &AppProfilesDialog::OnSelectionChanged);
  idInput_ = new QComboBox(this);
  idInput_->setObjectName(QStringLiteral("APP_ID_INPUT"));
  idInput_->setEditable(true);
  // Enter must not add the typed text to the list, which holds just the open windows.
  idInput_->setInsertPolicy(QComboBox::NoInsert);
  titleInput_ = new QLineEdit(this);
  titleInput_->setObjectName(QStringLiteral("APP_TITLE_INPUT"));
  // This limit counts UTF-16 units, while a title can take more bytes in UTF-8; AddRule still runs
  // CheckAppRule on the result.
  titleInput_->setMaxLength(static_cast<int>(session::kMaxTitleBytes));
  profileChoice_ = new QComboBox(this);
  profileChoice_->setObjectName(QStringLiteral("APP_PROFILE_CHOICE"));
  // activated comes only from the user's choice, so setCurrentIndex in OnSelectionChanged does not
  // write back into a rule.
  connect(profileChoice_, &QComboBox::activated, this, &AppProfilesDialog::OnProfileChosen);
  fallbackPrompt_ = new QLabel(this);
  fallbackPrompt_->setObjectName(QStringLiteral("APP_FALLBACK_PROMPT"));
  fallbackChoice_ = new QComboBox(this);
  fallbackChoice_->setObjectName(QStringLiteral("APP_FALLBACK_CHOICE"));
  // Entry 0 leaves the profile alone and the profiles follow, one place down: index 2 stores
  // profile 1.
  connect(fallbackChoice_, &QComboBox::activated, this,
          [this](int index) { rules_.fallback = index == 0 ? session::kLeaveProfile : index - 1; });
  desktopNote_ = new QLabel(this);
  desktopNote_->setObjectName(QStringLiteral("APP_DESKTOP_NOTE"));
  desktopNote_->setWordWrap(true);
  for (QWidget* field : std::initializer_list<QWidget*>{
           idInput_, titleInput_, profileChoice_, fallbackPrompt_, fallbackChoice_, desktopNote_}) {
    field->setStyleSheet(kFieldStyle);
  }
}

void AppProfilesDialog::Open(const session::AppRules& rules,
                             platform::focus::FocusDesktop desktop) {
  // A second Open while the dialog is showing must not overwrite the edits in progress.
  if (isVisible()) return;
  rules_ = rules;
  desktop_ = desktop;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

bool AppProfilesDialog::Initialise() {
  if (!SkinnedDialog::Initialise()) return false;
  const skin::WindowSkinSpec& spec = skin::WindowSkin(skin::WindowId::AppProfiles);
  const skin::CanvasSet set = skin::LoadCanvasSet(SkinFolder(), spec.sets[0], size());
  const std::map<std::string_view, QWidget*> plain = {{"APP_RULE_LIST", list_},
                                                      {"APP_ID_INPUT", idInput_},
                                                      {"APP_TITLE_INPUT", titleInput_},
                                                      {"APP_PROFILE_CHOICE", profileChoice_},
                                                      {"APP_FALLBACK_PROMPT", fallbackPrompt_},
                                                      {"APP_FALLBACK_CHOICE", fallbackChoice_},
                                                      {"APP_DESKTOP_NOTE", desktopNote_}};
  // A key is looked up among the buttons first, then among the plain fields; one found in neither
  // is skipped.
  for (const skin::SkinKeySpec& key : spec.keys) {
    if (const auto button = buttons_.find(key.key); button != buttons_.end()) {
      skin::PlaceImageButton(*button->second, SkinIni(), skin::kButtonSection, key.key,
                             skin::LooksFrom(set, key.looks));
    } else if (const auto field = plain.find(key.key); field != plain.end()) {
      skin::PlaceControl(*field->second, SkinIni(), skin::kButtonSection, key.key);
    }
  }
  // Relabel must come before Fill: it refills the combo boxes, and Fill takes the profile names
  // from one and sets the index of the other.
  Relabel();
  Fill();
  return true;
}

void AppProfilesDialog::Relabel() {
  const auto& text = context_.text;
  setWindowTitle(text("APP_PROFILES_TITLE"));
  for (const auto& [key, tip] : kButtonTips) buttons_.at(key)->SetTooltipText(text(tip));
  list_->setHorizontalHeaderLabels({text("APP_PROFILES_COLUMN_APPLICATION"),
                                    text("APP_PROFILES_COLUMN_TITLE"),
                                    text("APP_PROFILES_COLUMN_PROFILE")});
  idInput_->lineEdit()->setPlaceholderText(text("APP_PROFILES_ID_HINT"));
  titleInput_->setPlaceholderText(text("APP_PROFILES_TITLE_HINT"));
  // Clearing also drops the current choice, so whoever relabels has to set the fallback index
  // again, as Fill does.
  profileChoice_->clear();
  fallbackChoice_->clear();
  fallbackChoice_->addItem(text("APP_PROFILES_LEAVE"));
  for (std::string_view key : kProfileKeys) {
    profileChoice_->addItem(text(key));
    fallbackChoice_->addItem(text(key));
  }
  fallbackPrompt_->setText(text("APP_PROFILES_FALLBACK"));
  switch (desktop_) {
    case platform::focus::FocusDesktop::X11:
      desktopNote_->setText(text("APP_PROFILES_DESKTOP_X11"));
      break;
    case platform::focus::FocusDesktop::Sway:
      desktopNote_->setText(text("APP_PROFILES_DESKTOP_SWAY"));
      break;
    case platform::focus::FocusDesktop::None:
      desktopNote_->setText(text("APP_PROFILES_NOT_AVAILABLE"));
      break;
  }
}

// Rebuilds the table and the pick list from scratch. The selection and any id being typed are
// lost, so callers read what they need first and select afterwards; the title field is left alone.
void AppProfilesDialog::Fill() {
  // Emptying the table can change the selection; the flag keeps OnSelectionChanged from acting on
  // a half-built table.
  filling_ = true;
  list_->setRowCount(0);
  for (const session::AppRule& rule : rules_.rules) {
    const int row = list_->rowCount();
    list_->insertRow(row);
    list_->setItem(row, kColumnApplication, new QTableWidgetItem(FromUtf8(rule.application)));
    list_->setItem(row, kColumnTitle, new QTableWidgetItem(FromUtf8(rule.title)));
    list_->setItem(row, kColumnProfile,
                   new QTableWidgetItem(profileChoice_->itemText(rule.profile)));
  }
  // The reverse of the fallback box's handler: kLeaveProfile gives entry 0, profile 2 gives entry
  // 3.
  fallbackChoice_->setCurrentIndex(rules_.fallback == session::kLeaveProfile ? 0
                                                                             : rules_.fallback + 1);
  idInput_->clear();
  if (context_.openWindows) {
    for (const platform::focus::FocusedWindow& window : context_.openWindows()) {
      const QString name = FromUtf8(window.Name());
      const QString title = FromUtf8(window.title.substr(0, 60));
      // The label is for reading and the item data is the bare name, which AddRule takes as the
      // id: "editor" with the title "notes" shows "editor — notes" and stores "editor".
      idInput_->addItem(title.isEmpty() ? name : name + QStringLiteral(" — ") + title, name);
    }
  }
  // The first item added to an empty combo box becomes current; without this reset AddRule could
  // take a window nobody picked.
  idInput_->setCurrentIndex(-1);
  idInput_->setEditText({});
  filling_ = false;
}

void AppProfilesDialog::ApplyRules() {
  if (context_.apply && context_.apply(rules_)) accept();
}

void AppProfilesDialog::AddRule() {
  // A window picked from the list stands for its id; anything else is the id as typed.
  const int picked = idInput_->currentIndex();
  const QString typed = idInput_->currentText().trimmed();
  // The index can stay on a picked entry after its text is edited, so the text has to match as
  // well. Picking "editor — notes" and then typing "mail" gives the id "mail".
  const bool fromList = picked >= 0 && idInput_->itemText(picked) == idInput_->currentText();
  const QString id = fromList ? idInput_->itemData(picked).toString() : typed;
  // With no profile chosen the index is -1, which becomes profile 0.
  session::AppRule rule{id.toStdString(), std::max(0, profileChoice_->currentIndex()),
                        titleInput_->text().trimmed().toStdString()};
  // A failed check and a full list give the same message, and the fields keep their text for
  // another try.
  if (!session::CheckAppRule(rule).empty() || rules_.rules.size() >= session::kMaxAppRules) {
    if (context_.say) context_.say(context_.text("APP_PROFILES_BAD_RULE"));
    return;
  }
  rules_.rules.push_back(std::move(rule));
  Fill();
  titleInput_->clear();
  Select(static_cast<int>(rules_.rules.size()) - 1);
}

// Swaps the selected rule with its neighbour and keeps it selected, so that repeated clicks carry
// it on. At either end of the list nothing happens.
void AppProfilesDialog::MoveSelected(int step) {
  const int row = SelectedRow();
  const int to = row + step;
  // row needs its own test: with nothing selected, -1 + 1 gives 0, which would pass as a target.
  if (row < 0 || to < 0 || to >= static_cast<int>(rules_.rules.size())) return;
  std::swap(rules_.rules[static_cast<size_t>(row)], rules_.rules[static_cast<size_t>(to)]);
  Fill();
  Select(to);
}

void AppProfilesDialog::MoveUp() { MoveSelected(-1); }

void AppProfilesDialog::MoveDown() { MoveSelected(1); }

void AppProfilesDialog::RemoveSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  rules_.rules.erase(rules_.rules.begin() + row);
  Fill();
  // Selects the rule that moved into the gap, or the new last one: removing row 2 of three gives
  // min(2, 1) = 1. After the last rule goes the result is -1, which Select ignores.
  Select(std::min(row, static_cast<int>(rules_.rules.size()) - 1));
}

void AppProfilesDialog::OnSelectionChanged() {
  const int row = SelectedRow();
  if (filling_ || row < 0) return;
  // The box now shows this rule's profile, which is also what the next added rule gets.
  profileChoice_->setCurrentIndex(rules_.rules[static_cast<size_t>(row)].profile);
}

// The profile chosen applies to the selected rule at once (and to the next rule added).
void AppProfilesDialog::OnProfileChosen(int index) {
  const int row = SelectedRow();
  // With no rule selected the choice simply stays in the box for AddRule.
  if (row < 0 || index < 0) return;
  rules_.rules[static_cast<size_t>(row)].profile = index;
  // Only this cell is changed; Fill would drop the selection and the id being typed.
  list_->item(row, kColumnProfile)->setText(profileChoice_->itemText(index));
}

int AppProfilesDialog::SelectedRow() const {
  const auto rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void AppProfilesDialog::Select(int row) {
  if (row < 0) return;
  list_->selectRow(row);
}

skin::PictureButton* AppProfilesDialog::Button(std::string_view skinKey) const {
  // find rather than [], which would insert an empty entry for an unknown key.
  const auto it = buttons_.find(skinKey);
  return it == buttons_.end() ? nullptr : it->second;
}

}  // namespace vardex::ui
