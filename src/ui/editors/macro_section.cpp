/*
 * Edits macros on a working copy: Load takes it from the model, the list and the step table change
 * it, and WorkingForCommit hands it out. chosen_ indexes both working_ and the rows of the combo
 * box, so an insertion or removal has to be made in both. Steps and cycles of the chosen macro
 * live in the controls and reach working_ only through SaveChosenMacro, which must run before
 * another macro is shown; names are written at once. comboBusy_ mutes the list's index signal
 * while code changes the list.
 */
#include "ui/editors/macro_section.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <utility>

#include "hostmodel/host_model.h"
#include "hostmodel/macro_library.h"
#include "keys/text_format.h"
#include "persistence/app_settings.h"
#include "platform/qt/message_box_service.h"
#include "skin/qt/picture_button.h"
#include "ui/editors/macro_names.h"
#include "ui/editors/step_cell_delegate.h"
#include "ui/editors/step_list_model.h"

namespace vardex::ui::editors {

namespace {
constexpr int kHeldReleaseMs = 20;
}  // namespace

using hostmodel::MacroRecord;

namespace {

constexpr int kStepRowHeight = 20;
// The record number the in-use search leaves out (profile 0, the first G key of bank A).
constexpr int kInUseSkippedRecord = 256;

}  // namespace

MacroSection::MacroSection(MacroSectionContext context) : context_(std::move(context)) {
  CreateControls();
  // Longer than the gap between an auto-repeat's release and press (the same event time), far
  // shorter than the repeat interval of any keyboard setting.
  releaseTimer_.setSingleShot(true);
  releaseTimer_.setInterval(kHeldReleaseMs);
  // A release held back by the recorder becomes a step here once the interval has passed without
  // the repeat press that would cancel it.
  connect(&releaseTimer_, &QTimer::timeout, this, [this] { AddRecorded(recorder_.Flush()); });
}

MacroSection::~MacroSection() = default;

namespace {

QString NameOf(EditorControl control) { return QString::fromLatin1(ControlName(control)); }

// The step buttons and what each does.
constexpr std::pair<EditorControl, StepCommand> kStepButtons[] = {
    {EditorControl::StepDelete, StepCommand::Delete},
    {EditorControl::StepClear, StepCommand::Clear},
    {EditorControl::StepTop, StepCommand::Top},
    {EditorControl::StepUp, StepCommand::Up},
    {EditorControl::StepDown, StepCommand::Down},
    {EditorControl::StepBottom, StepCommand::Bottom}};

}  // namespace

// The widgets are children of the dialog, which deletes them; the pointers kept here do not own
// them. The step model and the delegate are children of this section instead.
void MacroSection::CreateControls() {
  QWidget* dialog = &context_.dialog;
  for (EditorControl control :
       {EditorControl::MacroAdd, EditorControl::MacroDelete, EditorControl::Record,
        EditorControl::StepDelete, EditorControl::StepClear, EditorControl::StepTop,
        EditorControl::StepUp, EditorControl::StepDown, EditorControl::StepBottom}) {
    auto* button = new skin::PictureButton(dialog);
    button->setObjectName(NameOf(control));
    buttons_[control] = button;
  }
  connect(buttons_[EditorControl::MacroAdd], &QAbstractButton::clicked, this, [this] { OnAdd(); });
  connect(buttons_[EditorControl::MacroDelete], &QAbstractButton::clicked, this,
          [this] { OnDelete(); });
  connect(buttons_[EditorControl::Record], &QAbstractButton::clicked, this,
          [this] { OnRecordButton(); });
  buttons_[EditorControl::Record]->installEventFilter(this);
  for (const auto& [control, command] : kStepButtons) {
    // The lambda outlives the loop, so it keeps its own copy of the command.
    connect(buttons_[control], &QAbstractButton::clicked, this,
            [this, command = command] { OnStepButton(command); });
  }

  list_ = new QComboBox(dialog);
  list_->setObjectName(NameOf(EditorControl::MacroList));
  list_->setEditable(true);
  // Return in the edit field must not add a row by itself, as that row would have no record in
  // working_.
  list_->setInsertPolicy(QComboBox::NoInsert);
  list_->lineEdit()->setMaxLength(static_cast<int>(hostmodel::kMacroNameMaxChars));
  // This signal also fires when code moves the index, hence the test of comboBusy_.
  connect(list_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!comboBusy_) OnChooseIndex(index);
  });
  // textEdited fires for typing only, not for setText, so OnNameEdited can rewrite the field
  // without calling itself again. The cycles field below relies on the same rule when
  // ShowChosenMacro fills it.
  connect(list_->lineEdit(), &QLineEdit::textEdited, this, &MacroSection::OnNameEdited);

  steps_ = new StepListModel(context_.texts, this);
  delegate_ = new StepCellDelegate(context_.texts,
                                   {[this] { StopRecording(); },
                                    [this] {
                                      context_.messages.ShowMessage(
                                          QString::fromStdU16String(keys::FormatWithUnsigned(
                                              context_.texts.GetText("MACRO_ACTION_ERR_DELAY_MAX"),
                                              hostmodel::kMacroTypedDelayMax)),
                                          &context_.dialog);
                                    }},
                                   this);
  view_ = new QTableView(dialog);
  view_->setObjectName(NameOf(EditorControl::StepList));
  view_->setModel(steps_);
  view_->setItemDelegate(delegate_);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::EditKeyPressed);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(kStepRowHeight);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < kStepColumnCount; ++column)
    view_->setColumnWidth(column, kStepColumnWidth);
  view_->setWordWrap(false);
  connect(steps_, &StepListModel::StepEdited, this, [this] { EnableApply(); });

  cycles_ = new QLineEdit(dialog);
  cycles_->setObjectName(NameOf(EditorControl::Cycles));
  connect(cycles_, &QLineEdit::textEdited, this, [this] { OnCyclesEdited(); });
  recordDelay_ = new QCheckBox(dialog);
  recordDelay_->setObjectName(NameOf(EditorControl::RecordDelay));
  // clicked comes from the user only; the setChecked in Load does not raise it.
  connect(recordDelay_, &QCheckBox::clicked, this, [this] { OnRecordDelayToggled(); });
  cyclesLabel_ = new QLabel(dialog);
  cyclesLabel_->setObjectName(NameOf(EditorControl::CyclesLabel));
  recordDelayLabel_ = new QLabel(dialog);
  recordDelayLabel_->setObjectName(NameOf(EditorControl::RecordDelayLabel));
  nameLabel_ = new QLabel(dialog);
  nameLabel_->setObjectName(NameOf(EditorControl::MacroNameLabel));
}

QWidget* MacroSection::Control(EditorControl control) const {
  // Looked up with find, since operator[] would add a null entry for a control that is not a
  // button. A control that does not belong to this section gives null.
  if (const auto it = buttons_.find(control); it != buttons_.end()) return it->second;
  switch (control) {
    case EditorControl::MacroList: return list_;
    case EditorControl::StepList: return view_;
    case EditorControl::Cycles: return cycles_;
    case EditorControl::RecordDelay: return recordDelay_;
    case EditorControl::CyclesLabel: return cyclesLabel_;
    case EditorControl::RecordDelayLabel: return recordDelayLabel_;
    case EditorControl::MacroNameLabel: return nameLabel_;
    default: return nullptr;
  }
}

void MacroSection::SetVisible(bool visible) {
  for (EditorControl control :
       {EditorControl::MacroAdd, EditorControl::MacroDelete, EditorControl::StepList,
        EditorControl::Record, EditorControl::StepDelete, EditorControl::StepClear,
        EditorControl::StepTop, EditorControl::StepUp, EditorControl::StepDown,
        EditorControl::StepBottom, EditorControl::RecordDelay, EditorControl::Cycles,
        EditorControl::MacroList, EditorControl::CyclesLabel, EditorControl::RecordDelayLabel,
        EditorControl::MacroNameLabel}) {
    if (QWidget* widget = Control(control)) widget->setVisible(visible);
  }
}

QString MacroSection::Text(const char* key) const {
  return QString::fromStdU16String(context_.texts.GetText(key));
}

void MacroSection::EnableApply() {
  // The callback is optional; without one an edit is kept but nobody is told.
  if (context_.enableApply) context_.enableApply();
}

// The stored setting is named by a text from the language table, so reading and writing must both
// get the name here to meet the same value.
std::u16string MacroSection::RecordDelayValueName() const {
  return context_.texts.GetText("MACRO_ACTION_RECORD_DELAY");
}

void MacroSection::RefreshTexts() {
  cyclesLabel_->setText(Text("MACRO_CYCLES"));
  cycles_->setAccessibleName(Text("MACRO_CYCLES"));
  recordDelay_->setAccessibleName(Text("RECORD_DELAY"));
  list_->setAccessibleName(Text("MACRO_NAME_SETTING"));
  if (list_->lineEdit() != nullptr)
    list_->lineEdit()->setAccessibleName(Text("MACRO_NAME_SETTING"));
  view_->setAccessibleName(Text("MACRO_STEPS_PROMPT"));
  buttons_[EditorControl::MacroAdd]->SetTooltipText(Text("MACRO_ADD_PROMPT"));
  buttons_[EditorControl::MacroDelete]->SetTooltipText(Text("MACRO_DELETE_PROMPT"));
  recordDelayLabel_->setText(Text("RECORD_DELAY"));
  nameLabel_->setText(Text("MACRO_NAME_SETTING"));
  // The caption depends on the recorder's state, so refreshing the texts during a recording keeps
  // the stop caption.
  buttons_[EditorControl::Record]->setText(
      Text(Recording() ? "MACRO_ACTION_STOP_RECORD" : "A_RECORD"));
  buttons_[EditorControl::StepTop]->setText(Text("A_TOP"));
  buttons_[EditorControl::StepUp]->setText(Text("A_UP"));
  buttons_[EditorControl::StepDown]->setText(Text("A_DOWN"));
  buttons_[EditorControl::StepBottom]->setText(Text("A_BOTTOM"));
  buttons_[EditorControl::StepClear]->setText(Text("A_CLEAR"));
  buttons_[EditorControl::StepDelete]->setText(Text("A_DELETE"));
  steps_->RefreshTexts();
}

// --- Opening and closing

void MacroSection::Load() {
  // The editor works on this copy, so adding, renaming or deleting a macro leaves the model's own
  // library as it is.
  working_ = hostmodel::CopyMacrosForEditor(context_.model);
  chosen_ = -1;
  comboBusy_ = true;
  list_->clear();
  for (const MacroRecord& record : working_) list_->addItem(QString::fromStdU16String(record.name));
  // Qt selects the first item added to an empty combo box. This undoes it, so that the list agrees
  // with chosen_ at -1.
  list_->setCurrentIndex(-1);
  list_->setEditText({});
  comboBusy_ = false;
  recordDelayMode_ = context_.settings.ReadRecordDelay(RecordDelayValueName());
  context_.settings.WriteRecordDelay(RecordDelayValueName(), recordDelayMode_);
  recordDelay_->setChecked(recordDelayMode_ == 1);
  recorder_.Stop();
  SetListControlsEnabled(true);
  // With nothing chosen yet this empties the step table and disables Record and the step buttons
  // until a macro is picked.
  ShowChosenMacro();
}

// An id that is not found falls back to the first macro: with ids 3, 5 and 8, id 5 picks row 1 and
// id 9 picks row 0. An empty library only refreshes the empty view.
void MacroSection::ChooseById(uint16_t id) {
  if (working_.empty()) return ShowChosenMacro();
  int index = 0;
  for (size_t i = 0; i < working_.size(); ++i) {
    if (working_[i].id == id) {
      index = static_cast<int>(i);
      break;
    }
  }
  ChooseIndex(index);
}

// Only an initial value of 0 picks the first macro; any other value leaves the choice as it is.
void MacroSection::FirstSwitch(uint32_t initialValue) {
  if (initialValue == 0 && !working_.empty()) ChooseIndex(0);
}

// The signal is muted and the handler called directly, because Qt sends no index change when the
// row is already current, and the macro has to be loaded in that case too.
void MacroSection::ChooseIndex(int index) {
  comboBusy_ = true;
  list_->setCurrentIndex(index);
  comboBusy_ = false;
  OnChooseIndex(index);
}

// Recording and cell editing end first, while the rows they work on still exist. The open cell's
// text is dropped, not committed.
void MacroSection::Discard() {
  StopRecording();
  EndCellEdit(false);
  working_.clear();
  chosen_ = -1;
  comboBusy_ = true;
  list_->clear();
  comboBusy_ = false;
  steps_->ClearSteps();
}

void MacroSection::FinishEditing() {
  // Text in an open cell editor is not in the step model yet. It has to be committed before
  // WorkingForCommit reads the model, or the last edit would be missing.
  EndCellEdit(true);
  StopRecording();
}

void MacroSection::EndCellEdit(bool accept) {
  // An open cell editor is a visible child of the view's viewport; closed ones wait hidden for
  // their deletion.
  QWidget* editor = nullptr;
  for (QWidget* child : view_->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)))
      editor = child;
  }
  if (editor == nullptr) return;
  // The view's own end of an edit: commitData runs the delegate's setModelData.
  if (accept) {
    // commitData and closeEditor are protected slots of the view, so they are called by name. The
    // direct connection makes the commit finish before the editor is closed.
    QMetaObject::invokeMethod(view_, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
  }
  QMetaObject::invokeMethod(
      view_, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// The steps and cycles on screen are saved first, so the result includes them. The caller gets a
// reference to this section's own vector, which Discard empties.
std::vector<MacroRecord>& MacroSection::WorkingForCommit() {
  SaveChosenMacro();
  return working_;
}

// --- The chosen macro

uint8_t MacroSection::CycleCount() const {
  return static_cast<uint8_t>(CyclesOfText(cycles_->text().toStdU16String()));
}

// Does nothing when no macro is chosen. The name is not copied here, because OnNameEdited has
// already stored it.
void MacroSection::SaveChosenMacro() {
  if (chosen_ < 0 || chosen_ >= MacroCount()) return;
  MacroRecord& record = working_[static_cast<size_t>(chosen_)];
  record.cycles = CycleCount();
  record.steps = steps_->Steps();
}

// Overwrites the step table and the cycles field with the record, so whatever they held must be
// saved before this is called.
void MacroSection::ShowChosenMacro() {
  const bool chosen = chosen_ >= 0 && chosen_ < MacroCount();
  if (chosen) {
    const MacroRecord& record = working_[static_cast<size_t>(chosen_)];
    steps_->Load(record.steps);
    cycles_->setText(QString::number(record.cycles));
  } else {
    steps_->ClearSteps();
  }
  SetStepButtonsEnabled(chosen);
}

void MacroSection::SetStepButtonsEnabled(bool enabled) {
  buttons_[EditorControl::Record]->setEnabled(enabled);
  for (const auto& step : kStepButtons) buttons_[step.first]->setEnabled(enabled);
}

void MacroSection::SetListControlsEnabled(bool enabled) {
  buttons_[EditorControl::MacroAdd]->setEnabled(enabled);
  buttons_[EditorControl::MacroDelete]->setEnabled(enabled);
  list_->setEnabled(enabled);
}

// Selected rows come in no promised order, so the smallest is searched for: rows 4 and 2 give 2.
// The result is -1 when nothing is selected.
int MacroSection::SelectedStep() const {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  int first = -1;
  for (const QModelIndex& row : rows) {
    if (first < 0 || row.row() < first) first = row.row();
  }
  return first;
}

void MacroSection::SelectStep(int row) {
  // Rows outside the list are ignored, so a caller may pass a row worked out past either end.
  if (row < 0 || row >= steps_->Count()) return;
  const QModelIndex index = steps_->index(row, 0);
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

// --- The macro list

std::vector<std::u16string> MacroSection::Names(int skip) const {
  // Leaving one name out moves the later ones up: with skip 1, the macro at index 2 is at 1 in the
  // result. Callers may ask whether a name is present, but must not use the index found on
  // working_.
  std::vector<std::u16string> names;
  for (size_t i = 0; i < working_.size(); ++i) {
    if (static_cast<int>(i) != skip) names.push_back(working_[i].name);
  }
  return names;
}

MacroRecord MacroSection::NewRecord(std::u16string name) const {
  MacroRecord record;
  if (name.size() > hostmodel::kMacroNameMaxChars) name.resize(hostmodel::kMacroNameMaxChars);
  record.name = std::move(name);
  record.cycles = 1;
  record.newFlag = 1;
  // The id is free only with regard to working_, so the record has to be added before another one
  // is made, or both would get the same id.
  record.id = hostmodel::LowestFreeMacroId(working_);
  return record;
}

void MacroSection::OnChooseIndex(int index) {
  // chosen_ still points at the macro being left, and the controls still show it, so it is saved
  // before the index moves.
  if (chosen_ >= 0) SaveChosenMacro();
  chosen_ = index >= 0 && index < MacroCount() ? index : -1;
  ShowChosenMacro();
}

void MacroSection::OnAdd() {
  // Tested before a name is formed, so a refused macro does not use up a number.
  if (working_.size() >= hostmodel::kMacroLibraryMax) {
    context_.messages.ShowMessage(
        QString::fromStdU16String(keys::FormatWithUnsigned(context_.texts.GetText("MACRO_ERR_MAX"),
                                                           hostmodel::kMacroLibraryMax)),
        &context_.dialog);
    return;
  }
  // Numbering starts again at 1 once the list is empty.
  if (working_.empty()) nameCounter_ = 0;
  const std::vector<std::u16string> names = Names();
  AppendMacro(NextFreeName(names, context_.texts.GetText("MACRO_NEW_PREFIX"), nameCounter_));
}

void MacroSection::AppendMacro(std::u16string name) {
  // The controls are about to be filled from the new record, so the old macro's steps are stored
  // first.
  SaveChosenMacro();
  working_.push_back(NewRecord(std::move(name)));
  // Unmuted, the calls below would run OnChooseIndex on their own; chosen_ is set by hand after
  // them instead.
  comboBusy_ = true;
  list_->addItem(QString::fromStdU16String(working_.back().name));
  list_->setCurrentIndex(MacroCount() - 1);
  comboBusy_ = false;
  chosen_ = MacroCount() - 1;
  ShowChosenMacro();
  EnableApply();
}

// Runs on each change the user types and stores the name at once. In an empty library typing
// creates the first macro; otherwise the chosen macro is renamed, and a name that another one
// begins with is replaced by a generated name.
void MacroSection::OnNameEdited(const QString& text) {
  QLineEdit* edit = list_->lineEdit();
  // Read first, because changing the list below also rewrites the field and moves the cursor.
  const int cursor = edit->cursorPosition();
  std::u16string typed =
      text.left(static_cast<int>(hostmodel::kMacroNameMaxChars)).toStdU16String();
  const std::u16string prefix = context_.texts.GetText("MACRO_NEW_PREFIX");
  std::u16string name = typed;
  int position = chosen_;
  if (working_.empty()) {
    if (name.empty()) {
      nameCounter_ = 0;
      name = NextName(prefix, nameCounter_);
    }
    working_.insert(working_.begin(), NewRecord(name));
    comboBusy_ = true;
    list_->insertItem(0, QString::fromStdU16String(name));
    list_->setCurrentIndex(0);
    comboBusy_ = false;
    chosen_ = position = 0;
    ShowChosenMacro();
  } else {
    // With no macro chosen there is no record to rename, so the typed text changes nothing in the
    // library.
    if (chosen_ < 0 || chosen_ >= MacroCount()) return;
    const std::vector<std::u16string> others = Names(chosen_);
    // With another macro called "Fire", typing "f" counts as taken. An empty text begins every
    // name, so clearing the field gives a generated name here too.
    if (FindNameWithPrefix(others, name) >= 0) name = NextName(prefix, nameCounter_);
    // The name can still be empty only when there is no other macro to compare it with.
    if (name.empty()) {
      name = NextName(prefix, nameCounter_);
      if (FindNameWithPrefix(others, name) >= 0) {
        OnAdd();
        return;
      }
    }
    working_[static_cast<size_t>(chosen_)].name = name;
    comboBusy_ = true;
    list_->setItemText(chosen_, QString::fromStdU16String(name));
    comboBusy_ = false;
  }
  comboBusy_ = true;
  const QString shown = QString::fromStdU16String(name);
  // The field is rewritten only when it or the row differs from what it should be. The cursor
  // returns to its old place if the typed name was kept, and goes to the end if the name was
  // generated.
  if (edit->text() != shown || list_->currentIndex() != position) {
    list_->setCurrentIndex(position);
    edit->setText(shown);
    edit->setCursorPosition(name == typed ? cursor : static_cast<int>(shown.size()));
  }
  comboBusy_ = false;
  EnableApply();
}

// Searches the assignments stored in the model, not a choice still open in the editor, and stops
// at the first match.
bool MacroSection::StoredMacroInUse(uint16_t id) const {
  for (int number = 0; number < hostmodel::kAssignmentRecordCount; ++number) {
    if (number == kInUseSkippedRecord) continue;
    const hostmodel::KeyAssignment record = context_.model.table.RecordAt(number);
    if (record.Is(hostmodel::AssignmentKind::Macro) && record.MacroId() == id) return true;
  }
  return false;
}

void MacroSection::OnDelete() {
  if (chosen_ < 0 || chosen_ >= MacroCount()) return;
  // This refers into working_ and must not be read after the erase below.
  const MacroRecord& record = working_[static_cast<size_t>(chosen_)];
  if (!record.IsNew() && StoredMacroInUse(record.id)) {
    context_.model.macroDeletedInUse = true;
    if (!context_.messages.AskYesNo(Text("MACRO_DELETE_CONFIRM_OF_KEYS"), &context_.dialog)) return;
  }
  const int deleted = chosen_;
  working_.erase(working_.begin() + deleted);
  // The macro above the deleted one is chosen next: deleting row 3 gives 2, deleting row 0 gives
  // the new row 0, and deleting the last macro left gives -1.
  const int next = working_.empty() ? -1 : std::max(0, deleted - 1);
  // Removing the current row moves the list's index. Unmuted, that would run OnChooseIndex while
  // chosen_ is still the old index, and the deleted macro's steps would be saved into the record
  // that took its place.
  comboBusy_ = true;
  list_->removeItem(deleted);
  list_->setCurrentIndex(next);
  if (next < 0) list_->setEditText({});
  comboBusy_ = false;
  // Set directly, without SaveChosenMacro, because the controls still hold the steps of the
  // deleted macro.
  chosen_ = next;
  ShowChosenMacro();
  EnableApply();
}

}  // namespace vardex::ui::editors
