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

#include "device/active_profile.h"
#include "device/consumer_report_reader.h"
#include "device/device_link.h"
#include "device/hid_device.h"
#include "device/keyboard_events.h"
#include "device/stop_signal.h"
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
  // What the reader reports: only the keyboard's own profile switch means something here.
  class ReaderEvents final : public device::KeyboardEvents {
   public:
    explicit ReaderEvents(KeyboardWatch& watch) : watch_(watch) {}
    void KeyboardArrived(const device::KeyboardArrival&) override {}
    void KeyboardLeft() override {}
    void KeyboardAnnounced(device::KeyboardAnnouncement announcement) override;

   private:
    KeyboardWatch& watch_;
  };

  void Run();
  // Looks for the keyboard and announces a change; true when it is there.
  bool ObservePresence();

  AnnouncementSink& sink_;
  std::chrono::milliseconds scanInterval_;
  ReaderEvents events_{*this};
  device::ConsumerReportReader reader_;
  device::HidDevice probe_;
  device::DeviceLink link_;
  device::ActiveProfile activeProfile_;
  PresenceTracker presence_;
  device::StopSignal stop_;
  std::thread thread_;
};

}  // namespace vardex::duvizodu
