#include "hostmodel/model_merge.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vardex::hostmodel {
namespace {

std::optional<std::u16string> TextOf(const HostModel& model, int number) {
  const auto text = model.strings.Text(number);
  if (!text) return std::nullopt;
  return std::u16string(*text);
}

// The text records carry their text's packed offset, which moves whenever any text changes, so
// two of them are the same assignment when everything but that offset and the text itself agree.
bool SameAssignment(const HostModel& a, const HostModel& b, int number) {
  const KeyAssignment x = a.table.RecordAt(number);
  const KeyAssignment y = b.table.RecordAt(number);
  if (x.kind != y.kind || x.extra != y.extra) return false;
  if (!KindHasText(x.kind)) return x.value == y.value;
  return TextOf(a, number) == TextOf(b, number);
}

}  // namespace

HostModel MergeEdits(const HostModel& base, const HostModel& mine, const HostModel& theirs) {
  HostModel merged = theirs;
  for (int number = 0; number < kAssignmentRecordCount; ++number) {
    if (SameAssignment(base, mine, number)) continue;
    merged.table.SetRecordAt(number, mine.table.RecordAt(number));
    if (const auto text = TextOf(mine, number)) {
      merged.strings.SetText(number, *text);
    } else {
      merged.strings.Release(number);
    }
  }
  const auto baseMacros = base.macros.Records();
  const auto myMacros = mine.macros.Records();
  if (!std::equal(baseMacros.begin(), baseMacros.end(), myMacros.begin(), myMacros.end())) {
    merged.macros = mine.macros;
  }
  merged.macroDeletedInUse = mine.macroDeletedInUse;
  merged.macroNumberingChanged = mine.macroNumberingChanged || theirs.macroNumberingChanged;
  return merged;
}

}  // namespace vardex::hostmodel
