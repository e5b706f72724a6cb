/*
 * Holds the rows of the step list and pairs each change with the notification that Qt's views need
 * to stay in step with it. Buttons, loading and recording change rows through the public methods,
 * while cell edits arrive through setData, which hands them to the SetStep methods. StepEdited is
 * emitted for cell edits alone, so callers of the other methods must note their changes
 * themselves. Key names are looked up once and kept until the texts are refreshed.
 */
#include "ui/editors/step_list_model.h"

#include <QColor>

#include "keys/key_code_table.h"

namespace vardex::ui::editors {

using hostmodel::MacroAction;

namespace {

QString Text(const keys::LanguageTexts& texts, const char* key) {
  return QString::fromStdU16String(texts.GetText(key));
}

}  // namespace

QString DirectionMark(uint16_t direction) {
  return direction == hostmodel::kMacroRelease ? QStringLiteral("  \u2191")
                                               : QStringLiteral("\u2193");
}

StepListModel::StepListModel(const keys::LanguageTexts& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

// The rows are copies, so the span has to stay valid only during the call.
void StepListModel::Load(std::span<const MacroAction> steps) {
  beginResetModel();
  const size_t count = std::min(steps.size(), hostmodel::kMacroMaxSteps);
  rows_.assign(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count));
  for (MacroAction& step : rows_) {
    // Left as it is, such a value would be shown as a press, but the direction editor would have
    // no item for it.
    if (step.direction >= 2) step.direction = hostmodel::kMacroPress;
  }
  endResetModel();
}

std::optional<int> StepListModel::Add(const MacroAction& step, const StepInsert& how, int selected,
                                      int recordDelayMode) {
  const int count = Count();
  // beginInsertRows needs the position before the row exists, so it is worked out here by the same
  // rule as in InsertStep. The two must stay alike, or views would be told of the wrong row.
  const int position =
      how.afterSelected && selected >= 0 && selected < count ? selected + 1 : count;
  // Checked before beginInsertRows, since announcing a row that is then dropped would leave the
  // views with a wrong row count.
  if (rows_.size() >= hostmodel::kMacroMaxSteps) return std::nullopt;
  beginInsertRows({}, position, position);
  const auto inserted = InsertStep(rows_, step, how, selected, recordDelayMode);
  endInsertRows();
  // InsertStep may have swapped a new delay into the row before, which the insert notification
  // does not cover.
  if (position > 0) {
    const QModelIndex delay = index(position - 1, kStepColumnDelay);
    emit dataChanged(delay, delay);
  }
  return inserted;
}

// A row outside the list, such as -1, is refused. The removed step takes its delay with it; unlike
// an insertion, this shifts no delays between neighbours.
bool StepListModel::RemoveStep(int row) {
  if (row < 0 || row >= Count()) return false;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return true;
}

void StepListModel::ClearSteps() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

bool StepListModel::MoveStep(int from, int to) {
  const int count = Count();
  // Moving a row onto itself is refused here because beginMoveRows does not accept such a move.
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  // beginMoveRows names the destination as the row the moved one is put before.
  const int before = to > from ? to + 1 : to;
  // Moving row 1 to 3 names 4 as the destination, while moving row 3 to 1 names 1.
  beginMoveRows({}, from, from, {}, before);
  const MacroAction moved = rows_[static_cast<size_t>(from)];
  rows_.erase(rows_.begin() + from);
  // The erase has closed the gap, so `to` is already the final index: moving A from 0 to 2 in A B
  // C D leaves B C D, and inserting at 2 gives B C A D.
  rows_.insert(rows_.begin() + to, moved);
  endMoveRows();
  return true;
}

bool StepListModel::SetStepKey(int row, uint16_t keyId) {
  // An unchanged key returns false, which keeps setData from reporting an edit.
  if (row < 0 || row >= Count() || rows_[static_cast<size_t>(row)].key == keyId) return false;
  rows_[static_cast<size_t>(row)].key = keyId;
  emit dataChanged(index(row, kStepColumnKey), index(row, kStepColumnKey));
  return true;
}

bool StepListModel::SetStepDirection(int row, uint16_t direction) {
  if (row < 0 || row >= Count() || rows_[static_cast<size_t>(row)].direction == direction)
    return false;
  rows_[static_cast<size_t>(row)].direction = direction;
  emit dataChanged(index(row, kStepColumnDirection), index(row, kStepColumnDirection));
  return true;
}

bool StepListModel::SetStepDelay(int row, uint32_t delay) {
  if (row < 0 || row >= Count()) return false;
  rows_[static_cast<size_t>(row)].delay = delay;
  emit dataChanged(index(row, kStepColumnDelay), index(row, kStepColumnDelay));
  return true;
}

void StepListModel::RefreshTexts() {
  // The cache has to be empty before the signals go out, because views answer them by asking for
  // the names again.
  names_.clear();
  if (Count() > 0) emit dataChanged(index(0, 0), index(Count() - 1, kStepColumnCount - 1));
  emit headerDataChanged(Qt::Horizontal, 0, kStepColumnCount - 1);
}

// Fills the cache on first use, which is why names_ is mutable. A later insertion may move the
// entries, so the reference should be copied at once, as data() does.
const QString& StepListModel::KeyName(uint16_t keyId) const {
  auto it = names_.find(keyId);
  if (it == names_.end())
    it = names_.insert(keyId, QString::fromStdU16String(keys::DisplayName(texts_, keyId)));
  return *it;
}

int StepListModel::rowCount(const QModelIndex& parent) const {
  // The cells of a flat table have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : Count();
}

int StepListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kStepColumnCount;
}

QVariant StepListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const MacroAction& step = rows_[static_cast<size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    if (column == kStepColumnKey) return KeyName(step.key);
    if (column == kStepColumnDirection) return DirectionMark(step.direction);
    return QString::number(step.delay);
  }
  if (role == Qt::EditRole) {
    // The key picker works with list codes, not key ids; setData makes the way back with
    // KeyOfListCode.
    if (column == kStepColumnKey) return static_cast<int>(keys::ListCodeOfKey(step.key));
    if (column == kStepColumnDirection) return static_cast<int>(step.direction);
    return QString::number(step.delay);
  }
  if (role == Qt::ForegroundRole && column != kStepColumnDelay) return QColor(150, 150, 150);
  return {};
}

QVariant StepListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The order must follow the kStepColumn constants, as the section number is the index.
  static const char* const kHeads[] = {"MACRO_KEYS_TISHI", "MACRO_ACTION_TISHI", "MACRO_DELAY_MS"};
  if (section < 0 || section >= kStepColumnCount) return {};
  return Text(texts_, kHeads[section]);
}

Qt::ItemFlags StepListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool StepListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  bool changed = false;
  switch (index.column()) {
    case kStepColumnKey: {
      const int listCode = value.toInt();
      if (listCode < 0 || listCode >= kStepKeyChoices) return false;
      // Comparing list codes means that accepting the picker unchanged keeps the stored key id,
      // even if converting the code back would give another one.
      if (keys::ListCodeOfKey(rows_[static_cast<size_t>(index.row())].key) == listCode)
        return false;
      changed = SetStepKey(index.row(), keys::KeyOfListCode(static_cast<uint16_t>(listCode)));
      break;
    }
    case kStepColumnDirection:
      changed = SetStepDirection(index.row(), static_cast<uint16_t>(value.toInt() != 0));
      break;
    default: changed = SetStepDelay(index.row(), value.toUInt()); break;
  }
  // Sent after the row is stored, so a listener reading Steps() finds the new value.
  if (changed) emit StepEdited();
  return changed;
}

}  // namespace vardex::ui::editors
