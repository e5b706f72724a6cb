/*
 * Decides where a step enters the rows of a macro and which delays move with it, and turns typed
 * delays and cycle counts into permitted numbers. The functions share no state and change only the
 * rows passed to them. Both kinds of text are read by one number parser that saturates instead of
 * wrapping round, so an overlong number still counts as too large.
 */
#include "ui/editors/macro_step_rules.h"

#include <algorithm>

namespace vardex::ui::editors {

using hostmodel::MacroAction;

std::optional<int> InsertStep(std::vector<MacroAction>& rows, MacroAction step,
                              const StepInsert& how, int selected, int recordDelayMode) {
  // The fixed delay must be set before the swap below, which hands it to the previous row.
  if (how.recorded && recordDelayMode == 0) step.delay = kFixedRecordDelayMs;
  // A full list is left untouched, including the previous row's delay.
  if (rows.size() >= hostmodel::kMacroMaxSteps) return std::nullopt;
  if (step.direction >= 2) step.direction = hostmodel::kMacroPress;
  const int count = static_cast<int>(rows.size());
  const int position =
      how.afterSelected && selected >= 0 && selected < count ? selected + 1 : count;
  if (!how.loading) {
    if (position == 0) {
      step.delay = 0;
    } else {
      MacroAction& previous = rows[static_cast<size_t>(position - 1)];
      // With delays 10 and 20 and a step of 50 put after row 0, row 0 takes 50 and the new row
      // takes 10, giving 50, 10, 20.
      std::swap(previous.delay, step.delay);
    }
  }
  rows.insert(rows.begin() + position, step);
  return position;
}

namespace {

// The leading decimal number of a text (after blanks), as far as it goes; nullopt when none.
// Values beyond the 64-bit range saturate.
std::optional<uint64_t> LeadingNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  uint64_t value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    any = true;
    // The bound leaves room for whatever digit follows, so the multiplication cannot overflow.
    // Once saturated, the value stays at the maximum for the remaining digits.
    value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (text[i] - u'0');
  }
  if (!any) return std::nullopt;
  return negative ? 0 : value;
}

}  // namespace

TypedDelay ParseTypedDelay(std::u16string_view text) {
  const uint64_t value = LeadingNumber(text).value_or(0);
  TypedDelay result;
  result.tooLarge = value > hostmodel::kMacroTypedDelayMax;
  const uint64_t limited = std::min<uint64_t>(value, hostmodel::kMacroTypedDelayMax);
  // "12347" gives 12340; "40005" sets tooLarge and gives 40000.
  result.value = static_cast<uint32_t>(limited - limited % hostmodel::kMacroTypedDelayStep);
  return result;
}

// Text after the number is ignored, so "12x" counts as 12 and needs no correction.
std::optional<int> CorrectedCycles(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  const auto value = LeadingNumber(text);
  if (!value || negative || *value < static_cast<uint64_t>(kCyclesMin)) return kCyclesMin;
  if (*value > static_cast<uint64_t>(kCyclesMax)) return kCyclesMax;
  return std::nullopt;
}

int CyclesOfText(std::u16string_view text) {
  if (const auto corrected = CorrectedCycles(text)) return *corrected;
  // No correction means that a number was found and is in range, so the optional holds a value
  // here.
  return static_cast<int>(*LeadingNumber(text));
}

}  // namespace vardex::ui::editors
