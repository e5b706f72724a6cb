// Key map and macro images: building and parsing a full key map, and building macro images from
// the largest libraries the host can hold.
#include <benchmark/benchmark.h>

#include <vector>

#include "devicemodel/key_map_image.h"
#include "devicemodel/macro_event.h"
#include "devicemodel/macro_image.h"
#include "hostmodel/assignment_table.h"
#include "kbsim/default_key_map.h"
#include "kbsim/sim_model.h"
#include "keys/key_ids.h"
#include "keys/language_texts.h"

namespace {

namespace dm = vardex::devicemodel;
namespace hm = vardex::hostmodel;

// Every key of profile 0 remapped, cycling through the kinds the keyboard stores.
hm::AssignmentTable RemappedTable() {
  auto table = hm::AssignmentTable::MakeDefault();
  const hm::AssignmentKind kinds[] = {
      hm::AssignmentKind::SingleKey,   hm::AssignmentKind::Macro,    hm::AssignmentKind::Multimedia,
      hm::AssignmentKind::FunctionKey, hm::AssignmentKind::Disabled, hm::AssignmentKind::StopMacro};
  for (int row = 0; row < hm::kExtraKeyRowEnd; ++row) {
    hm::KeyAssignment r;
    r.SetKind(kinds[row % 6]);
    r.value = r.Is(hm::AssignmentKind::SingleKey) ? 0x01E : static_cast<uint32_t>(row % 10);
    table.SetRecord(0, row, r);
  }
  return table;
}

std::vector<hm::MacroRecord> Library(size_t macros, size_t steps) {
  std::vector<hm::MacroRecord> library(macros);
  for (size_t i = 0; i < macros; ++i) {
    library[i].id = static_cast<uint16_t>(i + 1);
    library[i].name = u"Macro " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    for (size_t s = 0; s < steps; ++s) {
      library[i].steps.push_back({static_cast<uint32_t>(10 * (s % 400)),
                                  static_cast<uint16_t>(s % 3 == 0 ? 0x162 : 0x01E),
                                  static_cast<uint16_t>(s % 2)});
    }
  }
  return library;
}

void BmBuildKeyMapImage128(benchmark::State& state) {
  const auto defaults = vardex::kbsim::BuildDefaultKeyMap(vardex::kbsim::kSimModel128);
  const auto table = RemappedTable();
  const auto macros = Library(10, 0);
  for (auto _ : state) {
    auto image = dm::BuildKeyMapImage(table, macros, 0, defaults, dm::kKeyMapLayout128);
    benchmark::DoNotOptimize(image.Bytes().data());
  }
}
BENCHMARK(BmBuildKeyMapImage128);

void BmParseKeyMapImage128(benchmark::State& state) {
  const auto defaults = vardex::kbsim::BuildDefaultKeyMap(vardex::kbsim::kSimModel128);
  const auto image =
      dm::BuildKeyMapImage(RemappedTable(), Library(10, 0), 0, defaults, dm::kKeyMapLayout128);
  auto table = hm::AssignmentTable::MakeDefault();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        dm::ParseKeyMapImage(image.Bytes(), defaults, dm::kKeyMapLayout128, 1, table));
  }
}
BENCHMARK(BmParseKeyMapImage128);

// 100 macros of 4000 steps against a large capacity: 1.6 MB of image, more than the format's
// 16-bit length can describe, so the build ends in the refusal once the sizes are known.
void BmBuildMacroImage100x4000(benchmark::State& state) {
  const auto library = Library(100, 4000);
  for (auto _ : state) {
    auto image = dm::BuildMacroImage(library, 16u << 20);
    benchmark::DoNotOptimize(image);
  }
  state.counters["steps"] = 400000;
}
BENCHMARK(BmBuildMacroImage100x4000)->Unit(benchmark::kMicrosecond);

// The encoding work such a build would do: 400 000 events into one buffer.
void BmEncodeEvents100x4000(benchmark::State& state) {
  const auto library = Library(100, 4000);
  std::vector<uint8_t> out(400000 * dm::kMacroEventSize);
  for (auto _ : state) {
    size_t at = 0;
    for (const auto& m : library) {
      for (const auto& step : m.steps) {
        const dm::MacroEvent e = dm::EncodeMacroEvent(step);
        std::copy(e.begin(), e.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        at += e.size();
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 400000);
}
BENCHMARK(BmEncodeEvents100x4000)->Unit(benchmark::kMillisecond);

// The largest library that still fits the 16-bit image: 100 macros of 160 steps (64 616 bytes
// without names), built and parsed back.
void BmBuildMacroImage100x160(benchmark::State& state) {
  const auto library = Library(100, 160);
  for (auto _ : state) {
    auto image = dm::BuildMacroImage(library, dm::kMacroImageMaxLength);
    if (!image) state.SkipWithError("refused");
    benchmark::DoNotOptimize(image->bytes.data());
  }
}
BENCHMARK(BmBuildMacroImage100x160)->Unit(benchmark::kMicrosecond);

void BmParseMacroImage100x160(benchmark::State& state) {
  const auto image = dm::BuildMacroImage(Library(100, 160), dm::kMacroImageMaxLength);
  const vardex::keys::MapLanguageTexts texts({{"MACRO_NEW_PREFIX", u"Macro "}});
  for (auto _ : state) {
    auto parsed = dm::ParseMacroImage(image->bytes, texts);
    benchmark::DoNotOptimize(parsed.macros.data());
  }
}
BENCHMARK(BmParseMacroImage100x160)->Unit(benchmark::kMicrosecond);

}  // namespace
