#include "duvizodu/keyboard_watch.h"

#include "device/supported_devices.h"
#include "session/keyboard_connection.h"

namespace vardex::duvizodu {

void KeyboardWatch::ReaderEvents::KeyboardAnnounced(device::KeyboardAnnouncement announcement) {
  // Runs on the watch's thread, between two reads of the consumer collection: reports that come
  // meanwhile wait in the channel.
  if (announcement != device::KeyboardAnnouncement::ProfileChanged) return;
  watch_.sink_.Announce(ProfileSwitch(watch_.ReadActiveProfile()));
}

KeyboardWatch::KeyboardWatch(std::shared_ptr<platform::HidBackend> backend, AnnouncementSink& sink,
                             std::chrono::milliseconds scanInterval)
    : sink_(sink),
      scanInterval_(scanInterval),
      reader_(backend, events_, scanInterval),
      probe_(backend),
      link_(backend) {}

KeyboardWatch::~KeyboardWatch() { Stop(); }

void KeyboardWatch::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void KeyboardWatch::Stop() {
  stop_.Request();
  reader_.Stop();  // wakes the read of the consumer collection
  link_.CommandChannel().CancelTransfers();
  if (thread_.joinable()) thread_.join();
}

void KeyboardWatch::Run() {
  while (!stop_.Requested()) {
    if (ObservePresence()) {
      // Blocks in reads while the keyboard stays; returns when it left (or when its consumer
      // collection cannot be opened for reading). A removal is told at once, not after the pause.
      reader_.ScanOnce();
      if (stop_.Requested()) return;
      ObservePresence();
    }
    if (!stop_.SleepFor(scanInterval_)) return;
  }
}

bool KeyboardWatch::ObservePresence() {
  const bool present = ConsumerInterfacePresent();
  if (const auto announcement = presence_.Observe(present)) sink_.Announce(*announcement);
  return present;
}

bool KeyboardWatch::ConsumerInterfacePresent() {
  bool found = false;
  if (!probe_.Enumerate()) return false;
  while (const std::string* path = probe_.NextPath()) {
    const auto accepted = device::AcceptedPath(*path);
    if (!accepted || !probe_.Open(*path, false, false)) continue;
    found = device::OpenedInterfaceMatches(probe_, *accepted, device::kConsumerChannelUsage);
    if (found) break;
  }
  probe_.Close();
  probe_.FreePaths();
  return found;
}

int KeyboardWatch::ReadActiveProfile() {
  device::HidDevice& channel = link_.CommandChannel();
  int profile = -1;
  if (stop_.Requested() || !channel.Enumerate()) return profile;
  while (const std::string* path = channel.NextPath()) {
    const auto accepted = device::AcceptedPath(*path);
    if (!accepted || !channel.Open(*path, true, true)) continue;
    if (!device::OpenedInterfaceMatches(channel, *accepted, device::kCommandChannelUsage)) {
      continue;
    }
    link_.SetModel(accepted->vendorId, accepted->productId);
    link_.present = true;
    if (!stop_.Requested()) profile = session::ReadActiveProfile(link_, activeProfile_);
    link_.present = false;
    break;
  }
  channel.Close();
  channel.FreePaths();
  return profile;
}

}  // namespace vardex::duvizodu
