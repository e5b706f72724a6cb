#include "session/sequence_controller.h"

#include "device/command_protocol.h"
#include "device/result_codes.h"
#include "devicemodel/device_block.h"
#include "devicemodel/lighting_record.h"
#include "hostmodel/message_port.h"
#include "session/default_key_map_guard.h"
#include "session/result_keeping_writer.h"

namespace vardex::session {
namespace {

bool IsOnBoardProfile(int profile) { return profile >= 0 && profile < device::kMaxProfiles; }

}  // namespace

SequenceController::SequenceController(device::DeviceLink& link,
                                       device::ActiveProfile& activeProfile,
                                       hostmodel::HostModel& model,
                                       hostmodel::KeyboardWriter& writer,
                                       devicemodel::LightingCopies& lighting, SequencePorts ports)
    : link_(link),
      activeProfile_(activeProfile),
      model_(model),
      writer_(writer),
      lighting_(lighting),
      ports_(ports) {}

void SequenceController::OnConnected() {
  activeProfile_.Forget();  // ask the keyboard, not a cache of an earlier connection
  devicemodel::ReadCurrentProfile(link_, activeProfile_);
  ports_.files.RefreshFromKeyboard();
  activeProfile_.Forget();
  const int profile = devicemodel::ReadCurrentProfile(link_, activeProfile_);
  if (IsOnBoardProfile(profile)) {
    ports_.window.MarkProfileButton(profile);
    link_.currentProfileIndex = profile;
  }
  ReadLightingAtConnection(link_.currentProfileIndex.load());
  ports_.window.RefreshLightingPanel();
  if (devicemodel::UserSchemeOffered(lighting_.block)) ports_.window.RecomputeKeyMarks();
}

void SequenceController::ReadLightingAtConnection(int profile) {
  // ReadDeviceBlock; BeginConfig; the selected user scheme in a bracket of its own; the three
  // records; EndConfig. ReadLighting would close its bracket before the scheme, so the scheme is
  // written first inside an outer bracket that ReadLighting's own reads then follow.
  std::fill_n(lighting_.block.begin() + devicemodel::kBlockEffectSlots,
              devicemodel::kBlockEffectSlotCount, 0);
  if (device::ReadDeviceBlock(link_, lighting_.block) != device::DeviceResult::Ok) return;
  device::BeginConfig(link_);
  if (devicemodel::UserSchemeOffered(lighting_.block)) {
    ports_.schemes.FillSchemeList(profile);
    devicemodel::WriteKeyColourProfile(link_, ports_.schemes.Colours());
  }
  std::array<uint8_t, device::kParamsReplySize> reply{};
  for (int p = 0; p < device::kMaxProfiles; ++p) {
    lighting_.recordReads[static_cast<size_t>(p)] = device::ReadParams(
        link_, reply, device::kParamsReplySize, devicemodel::ParameterOffset(p, 0));
    const auto record = devicemodel::RecordSpan(lighting_.records, p);
    std::copy_n(reply.begin(), devicemodel::kLightingRecordSize, record.begin());
  }
  device::EndConfig(link_);
  if (IsOnBoardProfile(profile))
    devicemodel::TakeRecordIntoPanel(devicemodel::RecordOf(lighting_.records, profile),
                                     lighting_.panel);
}

namespace {

// The window's message boxes as the message port of the core.
class WindowMessages final : public hostmodel::MessagePort {
 public:
  explicit WindowMessages(ProfileWindowPort& window) : window_(window) {}
  void ShowMessage(std::string_view languageKey, hostmodel::MessageStyle) override {
    window_.ShowMessage(languageKey);
  }

 private:
  ProfileWindowPort& window_;
};

}  // namespace

bool SequenceController::Apply() {
  ports_.busy.RequestShow();
  bool done = true;
  if (ports_.window.ApplyEnabled()) {
    // Key maps are built against the keyboard's own default key map: without it Apply is refused
    // (with a message) and every edit stays pending.
    WindowMessages messages(ports_.window);
    if (!EnsureDefaultKeyMapForApply(link_, messages)) {
      ports_.busy.RequestHide();
      return false;
    }
    ResultKeepingWriter writer(writer_);
    const bool written = hostmodel::TakeDeviceSnapshot(model_, writer, false);
    // The profile cache says what the keyboard holds: it follows only a write the keyboard took.
    const bool saved = written && ports_.files.SaveCurrentProfile();
    done = saved && written;
    if (done) {
      ports_.window.SetApplyEnabled(false);
    } else if (!written) {
      ReportNotWritten(writer.Result());
    }
  }
  ports_.busy.RequestHide();
  return done;
}

void SequenceController::ReportNotWritten(device::DeviceResult result) {
  // The writer has said why it refused an image too large for the keyboard.
  if (result == device::DeviceResult::MacroImageTooLarge) return;
  // No reply: the keyboard may hold any part of the write. Either way the edits stay pending.
  const bool unknown =
      result == device::DeviceResult::NoDevice || result == device::DeviceResult::WriteFailed;
  ports_.window.ShowMessage(unknown ? "MAIN_PROMPT_APPLY_UNCONFIRMED" : "MAIN_PROMPT_APPLY_FAILED");
}

void SequenceController::ReadLightingThenScheme(int profile) {
  devicemodel::ReadLighting(link_, lighting_);
  if (devicemodel::UserSchemeOffered(lighting_.block)) {
    ports_.schemes.FillSchemeList(profile);
    devicemodel::WriteKeyColourProfile(link_, ports_.schemes.Colours());
  }
}

void SequenceController::TurnLightingSwitchOffIfOn() {
  if (ports_.schemes.LightingSwitchOn()) ports_.schemes.TurnLightingSwitchOff();
}

bool SequenceController::SwitchProfile(int profile) {
  return SelectProfile(ports_.profiles, profile) == 1 && activeProfile_.Get() == profile;
}

bool SequenceController::ProfileButton(int profile) {
  if (!IsOnBoardProfile(profile)) return false;
  link_.currentProfileIndex = profile;
  ReadLightingThenScheme(profile);
  ports_.window.RefreshLightingPanel();
  TurnLightingSwitchOffIfOn();
  // The cached active profile, or the keyboard's answer when none is cached; when it cannot be
  // read (-1) the switch is tried.
  if (devicemodel::ReadCurrentProfile(link_, activeProfile_) == profile) return false;
  if (!SwitchProfile(profile)) return false;
  ports_.window.MarkProfileButton(profile);
  return true;
}

void SequenceController::KeyboardLightingChanged() {
  devicemodel::ReadLighting(link_, lighting_);
  ports_.window.RefreshLightingPanel();
}

void SequenceController::KeyboardProfileChanged() {
  const int profile = ReadAnnouncedProfile();
  if (profile >= 0) FollowAnnouncedProfile(profile);
}

int SequenceController::ReadAnnouncedProfile() {
  if (device::ReadDeviceBlock(link_, lighting_.block) != device::DeviceResult::Ok) return -1;
  const int profile = devicemodel::ActiveProfileOf(lighting_.block);
  return IsOnBoardProfile(profile) ? profile : -1;  // a block no keyboard of ours sends: -1
}

void SequenceController::FollowAnnouncedProfile(int profile) {
  link_.currentProfileIndex = profile;
  TurnLightingSwitchOffIfOn();
  if (SwitchProfile(profile)) {
    ports_.window.MarkProfileButton(profile);
    if (devicemodel::UserSchemeOffered(lighting_.block)) ports_.schemes.FillSchemeList(profile);
    link_.currentProfileIndex = profile;
  }
  devicemodel::ReadLighting(link_, lighting_);
  ports_.window.RefreshLightingPanel();
}

void SequenceController::RestoreDefaults(bool ask, bool forceLighting) {
  if (ask && !ports_.window.AskYesNo("MAIN_PROMPT_DEFAULT")) return;
  hostmodel::ResetVisibleKeys(model_, ports_.keyButtons, ports_.texts, activeProfile_.Get());
  if (forceLighting || ports_.schemes.LightingSwitchOn())
    ports_.schemes.RestoreDefaultLighting(link_);
  // Through the window, so that a window runs the writes beside its event loop (busy picture,
  // painting) instead of freezing for the whole key-map transfer.
  ports_.window.RunApply();
}

void SequenceController::OnOpen() {
  ports_.window.ShowMainWindow();
  devicemodel::DeviceBlock unused{};
  device::ReadDeviceBlock(link_, unused);
}

}  // namespace vardex::session
