// The main window's command controls and texts as data: which skin key places each control,
// which language key labels it, and the pictures of the tray and the window icon.
#pragma once

#include <QIcon>

#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "skin/core/ini_source.h"
#include "skin/core/skin_catalogue.h"
#include "ui/main/control_ids.h"

namespace vardex::ui {

// Every user command of the main window: one action each, named for tests, style sheets and
// accessibility; buttons, menus and the tray trigger the same action.
struct WindowCommand {
  int id;
  const char* name;
};

inline constexpr WindowCommand kWindowCommands[] = {
    {kIdOk, "ok"},
    {kIdCancel, "cancel"},
    {kIdApply, "apply"},
    {kIdLink, "link"},
    {kIdHelp, "help"},
    {kIdMinimize, "minimise"},
    {kIdClose, "close"},
    {kIdWebSite, "web-site"},
    {kIdWebSocial1, "web-social-1"},
    {kIdWebSocial2, "web-social-2"},
    {kIdMacroEntry, "macro-entry"},
    {kIdProfile1, "profile-1"},
    {kIdProfile2, "profile-2"},
    {kIdProfile3, "profile-3"},
    {kIdDefault, "default"},
    {kIdReport1, "report-rate-1"},
    {kIdReport2, "report-rate-2"},
    {kIdReport3, "report-rate-3"},
    {kIdReport4, "report-rate-4"},
    {kIdBackupMenu, "backup-menu"},
    {kMenuRestore, "restore"},
    {kMenuBackup, "backup"},
    {kIdProfileManager, "profile-manager"},
    {kIdUpdate, "update"},
    {kIdVersion, "version"},
    {kMenuOpen, "open"},
    {kMenuAbout, "about"},
    {kIdSystemAbout, "system-about"},
    {kMenuExit, "exit"},
};

// The name of a command; "" for an id that is no command.
constexpr const char* CommandName(int id) {
  for (const WindowCommand& command : kWindowCommands) {
    if (command.id == id) return command.name;
  }
  return "";
}

struct CommandControl {
  int id;
  std::string_view skinKey;          // "BUTTONINFO" rectangle
  const char* tooltipKey = nullptr;  // "TEXT" key of the tooltip set at initialisation
};

inline constexpr CommandControl kCommandControls[] = {
    {kIdLink, "VELNOR_LINK"},
    {kIdProfileManager, "FUNC_PROFILES"},
    {kIdMacroEntry, "FUNC_MACRO"},
    {kIdOk, "CONTROL_OK"},
    {kIdCancel, "CONTROL_CANCEL"},
    {kIdHelp, "CONTROL_HELP", "MAIN_HELP_PROMPT"},
    {kIdClose, "CONTROL_CLOSE", "MAIN_CLOSE_PROMPT"},
    {kIdMinimize, "CONTROL_MINIMIZE", "MAIN_MINIMIZE_PROMPT"},
    {kIdBackupMenu, "CONTROL_MENU", "MAIN_MENU_PROMPT"},
    {kIdApply, "CONTROL2_APPLY"},
    {kIdVersion, "VELNOR_VER"},
    {kIdProfile1, "FUNC_PROFILE1"},
    {kIdProfile2, "FUNC_PROFILE2"},
    {kIdProfile3, "FUNC_PROFILE3"},
    {kIdDefault, "FUNC_DEFAULT"},
    {kIdReport1, "FUNC_REPORT1", "MAIN_REPORT_RATE_PROMPT1"},
    {kIdReport2, "FUNC_REPORT2", "MAIN_REPORT_RATE_PROMPT2"},
    {kIdReport3, "FUNC_REPORT3", "MAIN_REPORT_RATE_PROMPT3"},
    {kIdReport4, "FUNC_REPORT4", "MAIN_REPORT_RATE_PROMPT4"},
    {kIdWebSite, "CONTROL_Network", "MAIN_WEB_SITE_PROMPT"},
    {kIdWebSocial1, "CONTROL_Facebook", "MAIN_WEB_SOCIAL1_PROMPT"},
    {kIdWebSocial2, "CONTROL_twitter", "MAIN_WEB_SOCIAL2_PROMPT"},
};

// The five looks of a command control from the skin catalogue; a key the catalogue does not
// list as an image button takes the plain command looks.
skin::LookSlots LooksOf(std::string_view skinKey);

// Tooltips that a language switch creates again.
inline constexpr std::pair<int, const char*> kRenewedTooltips[] = {
    {kIdMinimize, "MAIN_MINIMIZE_PROMPT"},
    {kIdBackupMenu, "MAIN_MENU_PROMPT"},
    {kIdClose, "MAIN_CLOSE_PROMPT"}};

// Buttons whose caption a language switch sets from section "TEXT".
inline constexpr std::pair<int, const char*> kCaptionedButtons[] = {
    {kIdProfile1, "PROFILE_1"},       {kIdProfile2, "PROFILE_2"},      {kIdProfile3, "PROFILE_3"},
    {kIdMacroEntry, "PROFILE_MACRO"}, {kIdDefault, "PROFILE_DEFAULT"}, {kIdOk, "PROFILE_OK"},
    {kIdCancel, "PROFILE_CANCLE"},    {kIdApply, "PROFILE_APPLY"}};

// Static captions of the lighting panel set by a language switch: "LIGHT" key, or null for the
// fixed text "RGB". The lighting panel places and shows them.
struct LanguageStatic {
  int id;
  const char* lightKey;
};
inline constexpr LanguageStatic kLanguageStatics[] = {
    {1207, nullptr}, {1204, "Usb"},   {1171, "Deng"},  {1172, "Light"}, {1148, "FX"},
    {1166, "Speed"}, {1154, "Color"}, {1151, "Color"}, {1157, "Color"}, {1161, "JColor"},
    {1173, "DC"},    {1176, "DC"},    {1163, "Tool"}};

// The application icon, [SCREEN] "AppIcon".
QIcon LoadApplicationIcon(const skin::IniSource& skin, const std::filesystem::path& skinFolder);

}  // namespace vardex::ui
