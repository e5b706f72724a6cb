// The device sequences: in which order the program reads the keyboard's configuration and writes
// it back when the keyboard connects, on Apply, on a profile button, when the keyboard reports a
// lighting or profile change of its own, on the defaults button and on an open request.
//
// Lighting settings are written at once (lighting_io.h, key_colour_image.h); key assignments and
// macros are written only by Apply, which also saves the profile file. In the tray utility every
// sequence runs as a job on the session's device worker, over the job's copies of the host model
// and the lighting copies (job_environment.h); vardexctl and tests run them on their one thread.
// The command lock is held only around single exchanges.
#pragma once

#include <chrono>
#include <functional>

#include "device/active_profile.h"
#include "device/device_link.h"
#include "device/result_codes.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/device_snapshot.h"
#include "hostmodel/host_model.h"
#include "hostmodel/key_button_text.h"
#include "session/profile_manager.h"
#include "session/sequence_ports.h"

namespace vardex::session {

struct SequencePorts {
  SequenceWindow& window;
  ProfileFilePort& files;
  UserSchemePort& schemes;
  BusyIndicator& busy;
  hostmodel::KeyButtonPanel& keyButtons;
  const keys::LanguageTexts& texts;
  // The profile switch (SelectProfile) with its window; the same main window as `window`.
  ProfileManagerContext& profiles;
};

class SequenceController {
 public:
  SequenceController(device::DeviceLink& link, device::ActiveProfile& activeProfile,
                     hostmodel::HostModel& model, hostmodel::KeyboardWriter& writer,
                     devicemodel::LightingCopies& lighting, SequencePorts ports);

  // The connection read-back: profile refresh from the keyboard, current profile and its button,
  // lighting read (with the selected user scheme written inside it), lighting panel, key marks.
  void OnConnected();
  // The Apply button: busy picture (shown beside the transfer, never holding it up); when
  // changes are pending, write the keyboard from a fresh
  // snapshot and, once it took the write, save the profile cache; Apply is disabled when both
  // succeeded. True then, or when nothing was pending. A write the keyboard did not take (or did
  // not confirm) is said in a message; the edits stay pending and the cache as it was.
  bool Apply();
  // Profile button p (0..2): the current profile index, the lighting read back with the scheme
  // of p, the lighting panel, the lighting switch off; then, unless p is already the keyboard's
  // active profile, the profile switch and p's button lit. True only when that last step ran: the
  // window then also switches the key buttons' toggle looks off.
  bool ProfileButton(int profile);
  // Consumer usage 0x0401: the lighting read back and the panel.
  void KeyboardLightingChanged();
  // Consumer usage 0x0402: ReadAnnouncedProfile, then FollowAnnouncedProfile with its answer.
  void KeyboardProfileChanged();
  // The keyboard's active profile from a fresh device block (kept in the lighting copies); -1
  // when the block cannot be read or names no profile of ours.
  int ReadAnnouncedProfile();
  // The rest of the announcement once the windows may follow: the lighting switch off, the
  // profile switch (with its question answered beforehand), its button and schemes, the lighting
  // read and the panel.
  void FollowAnnouncedProfile(int profile);
  // The defaults button. With ask, the "MAIN_PROMPT_DEFAULT" question comes first. The
  // lighting default is written when the lighting switch is on, or when forceLighting asks; then
  // the window runs its Apply command (SequenceWindow::RunApply) and waits for it.
  void RestoreDefaults(bool ask, bool forceLighting = false);
  // UM_OPEN after the first connection.
  void OnOpen();

  // The profile switch of the profile button and of the keyboard's announcement: SelectProfile
  // (profile_manager.h). True when the keyboard's active profile is now profile; false when the
  // switch was refused (an editor is open) or the write failed.
  bool SwitchProfile(int profile);

 private:
  // ReadLighting, then, when effect 20 is offered, the scheme list of profile and its colours
  // written in their own bracket.
  void ReadLightingThenScheme(int profile);
  void ReadLightingAtConnection(int profile);
  void TurnLightingSwitchOffIfOn();
  void ReportNotWritten(device::DeviceResult result);

  device::DeviceLink& link_;
  device::ActiveProfile& activeProfile_;
  hostmodel::HostModel& model_;
  hostmodel::KeyboardWriter& writer_;
  devicemodel::LightingCopies& lighting_;
  SequencePorts ports_;
};

}  // namespace vardex::session
