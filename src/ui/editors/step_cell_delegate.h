// In-place editors of the step list: a drop-down of the key picker's names (list codes 0..105) in
// the key column, a drop-down of the two direction marks in the direction column and a numeric
// edit in the delay column. A typed delay is corrected (at most 40000, a multiple of 10) before it
// is stored; the owner hears when a delay edit starts and when a delay was too large.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

#include "keys/language_texts.h"

namespace vardex::ui::editors {

class StepCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void()> delayEditStarted;  // stops a recording
    std::function<void()> delayTooLarge;     // shows the delay message (40000)
  };

  StepCellDelegate(const keys::LanguageTexts& texts, Hooks hooks, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  const keys::LanguageTexts& texts_;
  Hooks hooks_;
};

}  // namespace vardex::ui::editors
