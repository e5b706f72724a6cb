// The steps of the chosen macro as a three-column table model (key, press or release, delay),
// for the step list view of the macro editor. The rows are the working copy of the steps; the
// model is flat and keeps display names in a cache, so 4000 rows fill and scroll at once.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "hostmodel/macro_record.h"
#include "keys/language_texts.h"
#include "ui/editors/macro_step_rules.h"

namespace vardex::ui::editors {

inline constexpr int kStepColumnKey = 0;
inline constexpr int kStepColumnDirection = 1;
inline constexpr int kStepColumnDelay = 2;
inline constexpr int kStepColumnCount = 3;
inline constexpr int kStepColumnWidth = 63;
// The key picker of a key cell: list codes 0 .. this - 1.
inline constexpr int kStepKeyChoices = 106;

// The direction marks: press, release (two spaces before the arrow).
QString DirectionMark(uint16_t direction);

class StepListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit StepListModel(const keys::LanguageTexts& texts, QObject* parent = nullptr);

  const std::vector<hostmodel::MacroAction>& Steps() const { return rows_; }
  int Count() const { return static_cast<int>(rows_.size()); }

  // Replaces every row with the steps as they are stored (each keeps its delay; directions of 2
  // and more become presses; steps beyond 4000 are dropped).
  void Load(std::span<const hostmodel::MacroAction> steps);
  // AddStep (macro_step_rules.h); the new row's index, or nullopt when dropped.
  std::optional<int> Add(const hostmodel::MacroAction& step, const StepInsert& how, int selected,
                         int recordDelayMode);
  bool RemoveStep(int row);
  void ClearSteps();
  // Moves a row with its key, direction and delay to `to` (the index it has afterwards).
  bool MoveStep(int from, int to);
  // Cell edits; true when the row changed.
  bool SetStepKey(int row, uint16_t keyId);
  bool SetStepDirection(int row, uint16_t direction);
  bool SetStepDelay(int row, uint32_t delay);
  // Drops the cached names (after a language change).
  void RefreshTexts();

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Key column: a list code; direction column: 0 or 1; delay column: milliseconds.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // A cell edit changed a row.
  void StepEdited();

 private:
  const QString& KeyName(uint16_t keyId) const;

  const keys::LanguageTexts& texts_;
  std::vector<hostmodel::MacroAction> rows_;
  mutable QHash<uint16_t, QString> names_;
};

}  // namespace vardex::ui::editors
