// What the device layer observes about the keyboard, in its own words. The monitor reports the
// keyboard arriving and leaving; the consumer-report reader reports what the keyboard announces
// on its consumer collection. Listeners are called on the reporting thread and must return
// quickly: whoever needs the news on another thread posts it there.
#pragma once

#include <cstdint>
#include <string>

namespace vardex::device {

struct KeyboardArrival {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string commandPath;  // the command interface, open as the link's command channel
};

// Consumer usages the keyboard sends of its own accord.
enum class KeyboardAnnouncement {
  LightingChanged,  // the lighting was changed on the keyboard (usage 0x0401)
  ProfileChanged,   // the keyboard switched its active profile (usage 0x0402)
  ActivityStarted,  // usage 0x1811
  ActivityEnded,    // usage 0x1810
};

class KeyboardEvents {
 public:
  virtual ~KeyboardEvents() = default;
  // A supported keyboard was found: its command channel is open and the link's model sizes are
  // set. The connection reads (default key map, device block) are the listener's to make.
  virtual void KeyboardArrived(const KeyboardArrival& arrival) = 0;
  // The keyboard that arrived has gone.
  virtual void KeyboardLeft() = 0;
  // The first look after start found no keyboard.
  virtual void NoKeyboardAtStart() {}
  virtual void KeyboardAnnounced(KeyboardAnnouncement /*announcement*/) {}
};

}  // namespace vardex::device
