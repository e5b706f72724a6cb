// Options for running the whole tray utility inside a test or benchmark process: the build
// tree's generated skin and language (VARDEX_DATA_DIR), settings and user data under `home`, the
// given HID backend, no companion program, no window shown by itself and notices dropped. English
// is the stored language, whatever the desktop's locale. Callers add their scripted services and
// faster device timings.
#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "app/application.h"
#include "persistence/app_settings.h"
#include "persistence/language.h"

namespace vardex::testing {

inline app::ApplicationOptions InProcessOptions(const std::filesystem::path& home,
                                                std::shared_ptr<platform::HidBackend> backend) {
  app::ApplicationOptions options;
  options.install =
      app::BuildInstallPaths(std::filesystem::path(VARDEX_DATA_DIR) / "vardex-tolmar");
  options.install.companionProgram.reset();
  options.settings = {options.install.installFolder, home / "data", home / "config"};
  persistence::AppSettings(options.settings).WriteLanguageId(persistence::kEnglishUs);
  options.backend = std::move(backend);
  options.suppressAutoShow = true;
  options.notice = [](const char*) {};
  return options;
}

}  // namespace vardex::testing
