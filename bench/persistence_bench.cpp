// Save and load of a profile file holding 100 macros of 4000 steps (3.2 MB, the largest the
// format allows short of texts), and a full lookup of every key of the language key list in the
// shipped language file (each lookup reads the file again, as the system does).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostmodel/host_model.h"
#include "keys/key_code_table.h"
#include "persistence/app_settings.h"
#include "persistence/language.h"
#include "persistence/profile_file.h"
#include "support/language_keys.h"

namespace {

namespace fs = std::filesystem;
namespace hm = vardex::hostmodel;
namespace ps = vardex::persistence;

// mkdtemp replaces the X characters in place, hence the writable string. Each caller gets a folder
// of its own and removes it at the end.
fs::path BenchFolder() {
  std::string pattern = (fs::temp_directory_path() / "vardex-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

void FillModel(hm::HostModel& model) {
  std::vector<hm::MacroRecord> macros;
  for (uint16_t id = 1; id <= 100; ++id) {
    // The ids are unique but the names repeat every ten macros: ids 7 and 17 are both "Macro 7".
    hm::MacroRecord macro{
        u"Macro " + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)), 1, 0, id, {}};
    for (uint16_t s = 0; s < hm::kMacroMaxSteps; ++s) {
      // Step 27 gets the values 270, 0x1F and 1; the second value runs through 26 codes and starts
      // again.
      macro.steps.push_back(
          {10u * s, static_cast<uint16_t>(0x1E + s % 26), static_cast<uint16_t>(s % 2)});
    }
    macros.push_back(std::move(macro));
  }
  model.macros.Install(std::move(macros));
  model.table.SetRecord(0, 30, hm::KeyAssignment{6, 0, 0, 0, 0});
  // The text is stored under the record number of the same profile and row as the assignment
  // above, which ties the two together.
  model.strings.SetText(hm::RecordNumber(0, 30), u"a text block typed by the key");
}

void BmSaveProfile100Macros(benchmark::State& state) {
  const fs::path folder = BenchFolder();
  hm::HostModel model;
  FillModel(model);
  for (auto _ : state) {
    // Each iteration saves to the same path, so all but the first find a file already there.
    benchmark::DoNotOptimize(ps::SaveProfileFile(model, folder / "big.zpr"));
  }
  // Multiplies the size of the file left on disk by the iterations, so the rate is in bytes of the
  // saved format. It must be read before the folder is removed.
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * fs::file_size(folder / "big.zpr")));
  fs::remove_all(folder);
}
BENCHMARK(BmSaveProfile100Macros)->Unit(benchmark::kMillisecond);

void BmLoadProfile100Macros(benchmark::State& state) {
  const fs::path folder = BenchFolder();
  {
    // The source model lives only in this block, so it is freed before timing starts and only the
    // file feeds the load.
    hm::HostModel model;
    FillModel(model);
    ps::SaveProfileFile(model, folder / "big.zpr");
  }
  hm::HostModel loaded;
  for (auto _ : state) {
    // The check is inside the timed loop, so the result covers validating and loading together.
    // Any result but 1 marks the run as failed.
    if (ps::ValidateProfileFile(folder / "big.zpr") != 1) state.SkipWithError("invalid");
    // The same model is loaded again each time, so later iterations replace content that is
    // already there.
    benchmark::DoNotOptimize(ps::LoadProfileFile(loaded, folder / "big.zpr"));
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * fs::file_size(folder / "big.zpr")));
  fs::remove_all(folder);
}
BENCHMARK(BmLoadProfile100Macros)->Unit(benchmark::kMillisecond);

// Every "TEXT" key of the key list and the key table, every "LIGHT" label and "MODE" name.
std::vector<std::pair<std::string, std::string>> AllKeys() {
  // Pairs of section and key, held as strings of their own. A key that occurs in more than one
  // source is listed, and looked up, more than once.
  std::vector<std::pair<std::string, std::string>> keys;
  for (const char* key : vardex::testing::kLanguageTextKeys) keys.emplace_back("TEXT", key);
  for (int n = 1; n <= 11; ++n) keys.emplace_back("TEXT", "FUNC_KEY_DESC" + std::to_string(n));
  for (const auto& row : vardex::keys::KeyCodeRecords()) {
    if (!row.languageKey.empty()) keys.emplace_back("TEXT", std::string(row.languageKey));
  }
  for (const char* key : {"Usb", "Deng", "Light", "FX", "Speed", "Color", "JColor", "DC", "Tool"}) {
    keys.emplace_back("LIGHT", key);
  }
  for (int mode = 1; mode <= 20; ++mode) keys.emplace_back("MODE", std::to_string(mode));
  return keys;
}

void BmLookUpEveryLanguageKey(benchmark::State& state) {
  const fs::path folder = BenchFolder();
  fs::copy_file(fs::path(VARDEX_DATA_DIR) / "Lang0409.ini", folder / "Lang0409.ini");
  const ps::SettingsPaths paths{folder, folder / "data", folder / "config"};
  const ps::AppSettings settings(paths);
  // The callback returns a fixed 0x0409, matching the copied Lang0409.ini, so the machine's own
  // language does not supply this value.
  const vardex::persistence::Language language(folder, settings, [] { return 0x0409u; });
  const auto keys = AllKeys();
  for (auto _ : state) {
    // Fetched once per iteration and shared by all lookups of that pass, but still inside the
    // measured time.
    const int index = language.GetLanguageIndex();
    for (const auto& [section, key] : keys) {
      benchmark::DoNotOptimize(language.Lookup(section, key, index));
    }
  }
  // One item is one lookup, so the reported rate is lookups per second and not passes over the
  // list.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
  state.counters["keys"] = static_cast<double>(keys.size());
  fs::remove_all(folder);
}
BENCHMARK(BmLookUpEveryLanguageKey)->Unit(benchmark::kMillisecond);

}  // namespace
