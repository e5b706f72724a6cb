// The commit of the key editor's macro list over the 2048 key records of the assignment table.
#include <benchmark/benchmark.h>

#include "hostmodel/host_model.h"
#include "keys/language_texts.h"

namespace vardex::hostmodel {
namespace {

std::vector<MacroRecord> WorkingList(size_t macros, size_t steps) {
  std::vector<MacroRecord> list(macros);
  for (size_t i = 0; i < macros; ++i) {
    list[i].id = static_cast<uint16_t>(i + 1);
    list[i].name = u"Macro";
    list[i].steps.assign(steps, MacroAction{10, 0x01E, kMacroPress});
  }
  return list;
}

// Every record of every profile is a macro key: ids 1..100 (kept), 0 (gets the first macro) and
// ids of deleted macros (reset), so all three branches of the reconciliation run.
AssignmentTable MacroKeys() {
  AssignmentTable table;
  for (int number = 0; number < kAssignmentRecordCount; ++number) {
    KeyAssignment record;
    record.SetKind(AssignmentKind::Macro);
    record.value = static_cast<uint32_t>(number % 110);  // 0, 1..100 present, 101..109 gone
    table.SetRecordAt(number, record);
  }
  return table;
}

void BmCommitMacroList(benchmark::State& state) {
  const size_t steps = static_cast<size_t>(state.range(0));
  HostModel model;
  const keys::EchoLanguageTexts texts;
  const AssignmentTable initial = MacroKeys();
  const std::vector<MacroRecord> list = WorkingList(100, steps);
  for (auto _ : state) {
    state.PauseTiming();
    model.table = initial;
    std::vector<MacroRecord> working = list;
    state.ResumeTiming();
    benchmark::DoNotOptimize(CommitMacroList(model, working, nullptr, texts, 0));
  }
  state.SetLabel("100 macros x " + std::to_string(steps) + " steps, 2048 macro records");
}
BENCHMARK(BmCommitMacroList)->Arg(0)->Arg(100)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BmReconcileMacroRecords(benchmark::State& state) {
  const AssignmentTable initial = MacroKeys();
  const std::vector<MacroRecord> list = WorkingList(100, 0);
  AssignmentTable table = initial;
  for (auto _ : state) {
    state.PauseTiming();
    table = initial;
    state.ResumeTiming();
    ReconcileMacroRecords(table, list, {});
    benchmark::DoNotOptimize(table.Bytes().data());
  }
}
BENCHMARK(BmReconcileMacroRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vardex::hostmodel
