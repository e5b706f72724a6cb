/*
 * Creates the editors for the cells of the step list and carries values between them and the
 * model. The view asks for an editor, has it filled from the model's edit role, and has its value
 * written back when the edit is accepted. In the two drop-down columns the item's index is itself
 * the stored value, a list code or a direction, so the order of the items matters. A delay travels
 * as text and is corrected on its way back.
 */
#include "ui/editors/step_cell_delegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "keys/key_code_table.h"
#include "ui/editors/macro_step_rules.h"
#include "ui/editors/step_list_model.h"

namespace vardex::ui::editors {

namespace {

constexpr int kKeyListRows = 20;
constexpr int kDirectionListRows = 6;

}  // namespace

StepCellDelegate::StepCellDelegate(const keys::LanguageTexts& texts, Hooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), texts_(texts), hooks_(std::move(hooks)) {}

QWidget* StepCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const {
  switch (index.column()) {
    case kStepColumnKey: {
      auto* combo = new QComboBox(parent);
      combo->setMaxVisibleItems(kKeyListRows);
      // Items are added in list code order without gaps, because setModelData passes the chosen
      // index on as the code.
      for (int code = 0; code < kStepKeyChoices; ++code) {
        combo->addItem(
            QString::fromStdU16String(keys::NameOfListCode(texts_, static_cast<uint16_t>(code))));
      }
      return combo;
    }
    case kStepColumnDirection: {
      auto* combo = new QComboBox(parent);
      combo->setMaxVisibleItems(kDirectionListRows);
      // Press comes before release so that the item indexes match the direction values the model
      // gives and takes.
      combo->addItem(DirectionMark(hostmodel::kMacroPress));
      combo->addItem(DirectionMark(hostmodel::kMacroRelease));
      return combo;
    }
    default: {
      if (hooks_.delayEditStarted) hooks_.delayEditStarted();
      auto* edit = new QLineEdit(parent);
      // Digits alone can be typed, ten at most. An empty box is also accepted and is stored as 0.
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
      return edit;
    }
  }
}

void StepCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int value = index.data(Qt::EditRole).toInt();
    // A value beyond the list selects nothing. If the user then accepts without choosing, the
    // index is still -1 and setModelData leaves the cell as it was.
    combo->setCurrentIndex(value < combo->count() ? value : -1);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(index.data(Qt::EditRole).toString());
  }
}

void StepCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentIndex(), Qt::EditRole);
    return;
  }
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (edit == nullptr) return;
  const TypedDelay delay = ParseTypedDelay(edit->text().toStdU16String());
  // The notice does not stop the edit: typing 41000 triggers the hook and then stores 40000.
  if (delay.tooLarge && hooks_.delayTooLarge) hooks_.delayTooLarge();
  model->setData(index, delay.value, Qt::EditRole);
}

}  // namespace vardex::ui::editors
