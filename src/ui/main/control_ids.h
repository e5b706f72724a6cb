// Control and command ids of the main window, named once. Windows, tests and the dialogs that
// plug into the main window use these names, never the bare numbers.
#pragma once

namespace vardex::ui {

// Window commands.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdSystemAbout = 16;
inline constexpr int kIdProfileManager = 1005;
inline constexpr int kIdApply = 1006;
inline constexpr int kIdMacroEntry = 1007;
inline constexpr int kIdLink = 1121;
inline constexpr int kIdHelp = 1122;
inline constexpr int kIdMinimize = 1123;
inline constexpr int kIdClose = 1124;
inline constexpr int kIdVersion = 1134;
inline constexpr int kIdBackupMenu = 1139;
inline constexpr int kIdWebSite = 1219;
inline constexpr int kIdWebSocial1 = 1220;
inline constexpr int kIdWebSocial2 = 1221;
inline constexpr int kIdUpdate = 32780;

// Tray menu commands (menu 140).
inline constexpr int kTrayIconId = 140;
inline constexpr int kMenuOpen = 32771;
inline constexpr int kMenuAbout = 32773;
inline constexpr int kMenuExit = 32774;

// Profile, default and report-rate buttons.
inline constexpr int kIdProfile1 = 1135;
inline constexpr int kIdProfile2 = 1136;
inline constexpr int kIdProfile3 = 1137;
inline constexpr int kIdDefault = 1138;
inline constexpr int kIdReport1 = 1147;
inline constexpr int kIdReport2 = 1168;
inline constexpr int kIdReport3 = 1169;
inline constexpr int kIdReport4 = 1170;

// Backup menu (menu resource 144, opened by kIdBackupMenu): restore and backup.
inline constexpr int kBackupMenuId = 144;
inline constexpr int kMenuRestore = 32776;
inline constexpr int kMenuBackup = 32777;

// Keyboard view: special buttons.
inline constexpr int kIdFn = 1174;
inline constexpr int kIdD1 = 1016;  // D1..D6 are 1016..1021
inline constexpr int kDKeyCount = 6;
inline constexpr int kIdLockCaps = 1125;
inline constexpr int kIdLockNum = 1126;
inline constexpr int kIdLockScroll = 1127;
inline constexpr int kIdLockAb = 1128;
inline constexpr int kIdFlipIndicator = 1129;
inline constexpr int kIdFlipLeft = 1130;
inline constexpr int kIdFlipRight = 1131;
inline constexpr int kIdArrowLeft = 1132;
inline constexpr int kIdArrowRight = 1133;
inline constexpr int kIdF1 = 1010;  // F1..F4 are 1010..1013, exchanged with D1..D6 by Flip
inline constexpr int kIdF5 = 1014;
inline constexpr int kIdEnter = 1070;
inline constexpr int kIdBracketRight = 1055;  // "]}", lies under Enter

// Lighting panel controls the main window itself touches.
inline constexpr int kIdModeList = 1146;
inline constexpr int kIdLightingSwitch = 1167;
inline constexpr int kIdBusyIndicator = 1177;

// Periods of the main window's timers (QTimer: the busy picture's frames and the preview's tick).
inline constexpr int kBusyPeriodMs = 50;
inline constexpr int kPreviewFirstMs = 100;
inline constexpr int kPreviewPeriodMs = 50;

// Returned by OpenKeyEditor for a control that is neither a key nor a G key.
inline constexpr int kNotAKey = -1;

}  // namespace vardex::ui
