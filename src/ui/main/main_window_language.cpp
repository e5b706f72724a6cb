// The language switch of the main window: the Language menu's choice is stored and every open
// window takes the new texts at once.
#include <QAction>
#include <QCoreApplication>

#include <filesystem>
#include <system_error>
#include <utility>

#include "device/device_link.h"
#include "persistence/language.h"
#include "session/language_session.h"
#include "session/profile_manager.h"
#include "skin/qt/picture_button.h"
#include "ui/main/control_ids.h"
#include "ui/main/language_menu.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_layout.h"
#include "ui/main/tray_icon.h"

namespace vardex::ui {
namespace {

// The folder of the help page in each language but English (whose page is Help/index.html).
constexpr std::pair<uint32_t, const char*> kHelpFolders[] = {
    {persistence::kGerman, "de"},
    {persistence::kFrench, "fr"},
    {persistence::kSpanish, "es"},
    {persistence::kChineseSimplified, "zh_CN"}};

}  // namespace

void MainWindow::ChooseLanguage(int languageIndex) {
  const persistence::Language& language = context_.language.Language();
  // A choice that cannot be stored leaves the language as it was; the texts follow what is stored.
  language.ChooseLanguage(languageIndex);
  Relabel(language.GetLanguageIndex());
  RenewStartTexts();
  languages_->Relabel();
  tray_->Relabel();
}

std::filesystem::path MainWindow::HelpPage() const {
  const persistence::Language& language = context_.language.Language();
  const uint32_t id = persistence::LanguageIdAtIndex(language.GetLanguageIndex());
  for (const auto& [folderId, folder] : kHelpFolders) {
    std::error_code error;
    const std::filesystem::path page = context_.helpFolder / folder / "index.html";
    if (folderId == id && std::filesystem::is_regular_file(page, error)) return page;
  }
  return context_.helpFolder / "index.html";
}

void MainWindow::RenewStartTexts() {
  setWindowTitle(Text("MAIN_CAPTION"));
  tray_->SetTooltip(Text("KEYBOARD_TRAY_DESC"));
  for (const CommandControl& control : kCommandControls) {
    if (control.tooltipKey != nullptr)
      buttons_.at(control.id)->SetTooltipText(Text(control.tooltipKey));
  }
  buttons_.at(kIdVersion)
      ->setAccessibleName(Text("MAIN_VERSION_PROMPT") + QLatin1Char(' ') +
                          QCoreApplication::applicationVersion());
  NameKeyViewControls();
  // The key buttons' tooltips name the key and what it does; the profile button the profile.
  RefreshKeyView();
  SetProfileMenu(session::BuildProfileMenu(context_.session.Profiles()));
}

}  // namespace vardex::ui
