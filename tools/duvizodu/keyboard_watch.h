// Watches the keyboard's consumer-control collection beside the tray utility and tells a sink
// what to announce: the keyboard arriving and leaving, and the profile switches the keyboard
// reports (the active profile is then read from its device block over the command collection).
//
// On hidraw and on the virtual bus every reader of an interface gets its own copy of each input
// report, so this watch and the tray utility's reader both see every announcement. The device
// block read takes the device's exchange lock like every exchange, so it never interleaves with
// the tray utility's exchanges.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "device/app_state.h"
#include "device/consumer_report_reader.h"
#include "device/device_link.h"
#include "device/hid_device.h"
#include "device/stop_signal.h"
#include "device/tray_icon_state.h"
#include "duvizodu/announcements.h"
#include "platform/hid/hid_backend.h"

namespace vardex::duvizodu {

class AnnouncementSink {
 public:
  virtual ~AnnouncementSink() = default;
  // Called on the watch's thread.
  virtual void Announce(const Announcement& announcement) = 0;
};

class KeyboardWatch {
 public:
  // scanInterval: the pause between looks for the keyboard while it is absent (and after its
  // consumer collection could not be read).
  KeyboardWatch(std::shared_ptr<platform::HidBackend> backend, AnnouncementSink& sink,
                std::chrono::milliseconds scanInterval = std::chrono::milliseconds(1000));
  ~KeyboardWatch();
  KeyboardWatch(const KeyboardWatch&) = delete;
  KeyboardWatch& operator=(const KeyboardWatch&) = delete;

  void Start();
  // Wakes a read or a pause and waits for the thread.
  void Stop();

  // True when a supported keyboard's consumer collection is there (checked without opening it
  // for reading). An interface list that cannot be read counts as no keyboard.
  bool ConsumerInterfacePresent();
  // The active on-board profile from the keyboard's device block; -1 when it cannot be read.
  // Opens the command collection for this one read only, so no input piles up on it meanwhile.
  int ReadActiveProfile();

 private:
  // The reader's view of a main window: only the profile-change request means something here.
  class ReaderPort final : public device::MainWindowPort {
   public:
    explicit ReaderPort(KeyboardWatch& watch) : watch_(watch) {}
    void SendProfileMessage() override {}
    void SendDeviceLost() override {}
    void HideMainWindow() override {}
    void PostOpen() override {}
    void SetTrayIcon(int) override {}
    void StartOneShotTimer(int timerId, int periodMs) override;
    void ShowMessage(std::string_view) override {}

   private:
    KeyboardWatch& watch_;
  };

  void Run();
  // Looks for the keyboard and announces a change; true when it is there.
  bool ObservePresence();

  AnnouncementSink& sink_;
  std::chrono::milliseconds scanInterval_;
  ReaderPort port_{*this};
  device::TrayIconState tray_{port_};
  device::ConsumerReportReader reader_;
  device::HidDevice probe_;
  device::DeviceLink link_;
  device::AppState app_;
  PresenceTracker presence_;
  device::StopSignal stop_;
  std::thread thread_;
};

}  // namespace vardex::duvizodu
