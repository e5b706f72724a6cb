// A change of key maps or macros made without the windows (vardexctl): the keyboard's
// configuration is read into a host model of its own, changed by the caller, saved to the
// profile cache as Apply saves it, and written back as Apply writes it (macro area, then the key
// map of the edited profile, or of all three after macros moved or a macro in use was deleted).
#pragma once

#include <cstdint>
#include <optional>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/keyboard_hold.h"
#include "device/result_codes.h"
#include "devicemodel/macro_image.h"
#include "hostmodel/host_model.h"
#include "hostmodel/message_port.h"
#include "session/language_session.h"

namespace vardex::session {

class KeyboardEdit {
 public:
  enum class Opened {
    Ready,
    NoDefaultKeyMap,  // the keyboard's default key map was not read at this connection: key
                      // maps built or parsed against another image would be wrong
    NoProfile,        // neither the requested profile nor an active one is 0..2
    ReadFailed,       // a key map or the macro area could not be read or parsed
    Busy,             // another program kept the keyboard; nothing was read
  };
  enum class Written {
    Done,
    MacroAreaFull,  // the macros do not fit the keyboard's macro memory even without names;
                    // nothing was saved or sent
    NotTaken,       // the keyboard did not take the configuration (result names the code)
    NotClosed,      // everything was written, but the closing EndConfig failed
  };
  struct WriteOutcome {
    Written step = Written::Done;
    device::DeviceResult result = device::DeviceResult::Ok;  // the writer's result
    devicemodel::MacroImageSizes needed{};  // MacroAreaFull: the image sizes the macros need
    uint32_t capacity = 0;                  // MacroAreaFull: the keyboard's macro memory
  };

  KeyboardEdit(device::DeviceLink& link, device::ActiveProfile& activeProfile,
               const LanguageSession& languages);
  KeyboardEdit(const KeyboardEdit&) = delete;
  KeyboardEdit& operator=(const KeyboardEdit&) = delete;

  // Reads the key maps of all three profiles and the macros into Model(). The edited profile is
  // profile, else the keyboard's active one; it becomes the profile that Write() writes. The
  // keyboard is held (device/keyboard_hold.h) from here until the edit ends, so no other program
  // changes it between this read and Write().
  Opened Open(std::optional<int> profile);
  int Profile() const { return profile_; }
  // The host model read by Open(); the caller changes it before Write().
  hostmodel::HostModel& Model() { return model_; }

  // Checks the macro area's size, saves the profile cache when it exists (as Apply does), then
  // writes the keyboard. messages shows the writer's language texts.
  WriteOutcome Write(hostmodel::MessagePort& messages);

 private:
  device::DeviceLink& link_;
  device::ActiveProfile& activeProfile_;
  const LanguageSession& languages_;
  hostmodel::HostModel model_;
  std::optional<device::KeyboardHold> hold_;
  int profile_ = -1;
};

}  // namespace vardex::session
