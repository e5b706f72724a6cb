// The rules of the macro step list as plain functions over the rows: where a new step goes and
// which delays it shifts, and how typed delays and cycle counts are corrected.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hostmodel/macro_record.h"

namespace vardex::ui::editors {

// The delay a recorded step gets when the record-delay option is off.
inline constexpr uint32_t kFixedRecordDelayMs = 50;
// The delay of the press step put before a key that the system reports only once.
inline constexpr uint32_t kUnpairedPressDelayMs = 2;
inline constexpr int kCyclesMin = 1;
inline constexpr int kCyclesMax = 255;

struct StepInsert {
  bool recorded = false;       // from recording: the delay follows the record-delay option
  bool afterSelected = false;  // after the selected row when there is one, else at the end
  bool loading = false;        // the row keeps the step's own delay
};

// AddStep on the rows: `selected` is the selected row or -1; `recordDelayMode` 0 or 1. Returns the
// new row's index, or nullopt when the list is full (4000 rows) and the step is dropped. When not
// loading, the step's delay belongs to the row before the new one: that row takes it and the new
// row takes that row's old delay (row 0 gets 0).
std::optional<int> InsertStep(std::vector<hostmodel::MacroAction>& rows,
                              hostmodel::MacroAction step, const StepInsert& how, int selected,
                              int recordDelayMode);

struct TypedDelay {
  uint32_t value = 0;
  bool tooLarge = false;  // above 40000: the caller shows the delay message
};
// A delay cell's text: decimal (no number reads as 0), at most 40000, rounded down to tens.
TypedDelay ParseTypedDelay(std::u16string_view text);

// The cycle count box's text corrected: below 1 or no number gives 1, above 255 gives 255; nullopt
// when the text already is a number in range.
std::optional<int> CorrectedCycles(std::u16string_view text);
// The cycle count a text stands for (1..255).
int CyclesOfText(std::u16string_view text);

}  // namespace vardex::ui::editors
