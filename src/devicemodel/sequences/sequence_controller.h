// The device sequences: in which order the program reads the keyboard's configuration and writes
// it back when the keyboard connects, on Apply, on a profile button, when the keyboard reports a
// lighting or profile change of its own, on the defaults button and after UM_OPEN.
//
// Lighting settings are written at once (lighting_io.h, key_colour_image.h); key assignments and
// macros are written only by Apply, which also saves the profile file. Every sequence runs on the
// user-interface thread; configLock and hostActionLock are held only around table and snapshot
// work, the command lock only around single transfers.
#pragma once

#include <chrono>
#include <functional>

#include "device/app_state.h"
#include "device/device_link.h"
#include "devicemodel/lighting_io.h"
#include "devicemodel/sequences/sequence_ports.h"
#include "hostmodel/device_snapshot.h"
#include "hostmodel/host_model.h"
#include "hostmodel/key_button_text.h"

namespace vardex::devicemodel {

struct SequencePorts {
  SequenceWindow& window;
  ProfileFilePort& files;
  UserSchemePort& schemes;
  BusyIndicator& busy;
  hostmodel::KeyButtonPanel& keyButtons;
  const LanguageTexts& texts;
};

class SequenceController {
 public:
  using Sleep = std::function<void(std::chrono::milliseconds)>;

  SequenceController(device::DeviceLink& link, device::AppState& app,
                     hostmodel::HostModel& model, hostmodel::KeyboardWriter& writer,
                     LightingCopies& lighting, SequencePorts ports, Sleep sleep = {});

  // UM_PROFILE: profile refresh from the keyboard, current profile and its button, lighting read
  // (with the selected user scheme written inside it), lighting panel, key marks.
  void onConnected();
  // The Apply button: busy picture; when changes are pending, save the profile file and write
  // the keyboard from a fresh snapshot; Apply is disabled when both succeeded. True then, or
  // when nothing was pending.
  bool apply();
  // Profile button p (0..2).
  void profileButton(int profile);
  // Consumer usage 0x0401, handed over as device::kTimerLightingChanged.
  void keyboardLightingChanged();
  // Consumer usage 0x0402, handed over as device::kTimerProfileChanged.
  void keyboardProfileChanged();
  // The defaults button. With ask, the "MAIN_PROMPT_DEFAULT" question comes first. The
  // lighting default is written when the lighting switch is on, or when forceLighting asks.
  void restoreDefaults(bool ask, bool forceLighting = false);
  // UM_OPEN after the first connection.
  void onOpen();

  // The profile switch a profile button ends with: refused (false) while a child dialog is
  // open; pending changes are applied or discarded as the user answers; then the keyboard's active
  // profile becomes profile and the profile menu is rebuilt. False also when the write failed.
  bool switchProfile(int profile);

 private:
  // ReadLighting, then, when effect 20 is offered, the scheme list of profile and its colours
  // written in their own bracket.
  void readLightingThenScheme(int profile);
  void readLightingAtConnection(int profile);
  void turnLightingSwitchOffIfOn();

  device::DeviceLink& link_;
  device::AppState& app_;
  hostmodel::HostModel& model_;
  hostmodel::KeyboardWriter& writer_;
  LightingCopies& lighting_;
  SequencePorts ports_;
  Sleep sleep_;
};

}  // namespace vardex::devicemodel
