// What the device threads ask of the main window. The tray utility implements it with queued and
// blocking-queued calls onto its user-interface thread; command-line tools implement it without a
// window.
#pragma once

#include <string_view>

namespace vardex::device {

// Private window messages of the main window: number and the tag carried in wParam.
inline constexpr unsigned kUmKill = 0x4D4B;
inline constexpr unsigned kUmInit = 0x4D4E;
inline constexpr unsigned kUmLang = 0x5041;
inline constexpr unsigned kUmOpen = 0x5350;
inline constexpr unsigned kUmProfile = 0x5452;
inline constexpr unsigned kUmDeviceLost = 0x4753;
inline constexpr unsigned kUmSlider = 0x28D1;
inline constexpr unsigned kTagProf = 0x50524F46;  // "PROF"
inline constexpr unsigned kTagOpen = 0x4F50454E;  // "OPEN"

// Tray pictures (resource icon ids).
inline constexpr int kTrayIconConnected = 141;
inline constexpr int kTrayIconDisconnected = 128;
inline constexpr int kTrayIconActivity = 142;

// One-shot timers of the main window started by keyboard announcements.
inline constexpr int kTimerLightingChanged = 1051;
inline constexpr int kTimerProfileChanged = 1053;

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  // UM_PROFILE: reload everything from the keyboard. Returns once the window has handled it.
  virtual void SendProfileMessage() = 0;
  // UM_DEVICE_LOST: close the secondary dialogs. Returns once handled.
  virtual void SendDeviceLost() = 0;
  virtual void HideMainWindow() = 0;
  // UM_OPEN: posted; open and show the main window.
  virtual void PostOpen() = 0;
  // Shows a tray picture (one of the kTrayIcon ids).
  virtual void SetTrayIcon(int iconId) = 0;
  // Starts the window's one-shot timer timerId with the period in milliseconds.
  virtual void StartOneShotTimer(int timerId, int periodMs) = 0;
  // A message box (OK button) with the language text of key.
  virtual void ShowMessage(std::string_view languageKey) = 0;
};

}  // namespace vardex::device
