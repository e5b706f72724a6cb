// A legacy X11 tray (XEmbed system tray) announces itself when it starts: its manager window
// sends a MANAGER client message to the root window naming the selection it now owns,
// _NET_SYSTEM_TRAY_S<screen>. This filter watches the X connection's events for that message,
// so a tray's return is an event, not something to ask the X server about on a timer.
#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vardex::platform::qt {

class X11TrayAnnouncements final : public QAbstractNativeEventFilter {
 public:
  // The atoms of MANAGER and of each screen's tray selection.
  X11TrayAnnouncements(uint32_t managerAtom, std::vector<uint32_t> traySelections,
                       std::function<void()> announced);

  // Installed on the application when it talks to an X server (the xcb platform), with the
  // atoms interned there; null elsewhere.
  static std::unique_ptr<X11TrayAnnouncements> Install(std::function<void()> announced);
  ~X11TrayAnnouncements() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  uint32_t manager_;
  std::vector<uint32_t> traySelections_;
  std::function<void()> announced_;
  bool installed_ = false;
};

}  // namespace vardex::platform::qt
