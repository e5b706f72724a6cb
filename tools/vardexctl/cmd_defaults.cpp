// vardexctl defaults [--profile N] [--lighting]: the defaults of the main window without its
// question: the key assignments of profile N (default: the keyboard's active profile) return to
// the keys' own functions, the lighting record too with --lighting, then Apply (profile cache
// saved, macros and the profile's key map written).
#include <cstdio>

#include "commands.h"
#include "printed_messages.h"
#include "devicemodel/device_block.h"
#include "devicemodel/keyboard_writer.h"
#include "keys/key_ids.h"
#include "devicemodel/lighting_io.h"
#include "device/result_codes.h"
#include "hostmodel/host_model.h"
#include "session/profile_device.h"
#include "persistence/profile_file.h"
#include "persistence/text_codec.h"
#include "persistence/user_data_folder.h"
#include "skin/core/skin_catalogue.h"
#include "session/language_session.h"

namespace vardex::ctl {
namespace {

// The keyboard view's key buttons, without a view.
class HeadlessKeyButtons final : public hostmodel::KeyButtonPanel {
 public:
  HeadlessKeyButtons() {
    for (const uint16_t row : skin::keyboardKeyRows()) ids_.push_back(keys::keyOfRow(row));
  }
  std::span<const uint16_t> keyButtonIds() const override { return ids_; }
  void showAssignment(const hostmodel::KeyButton&, const hostmodel::AssignmentDisplay&) override {}
  void updateExtraKeyEnabling() override {}
  void enableApply() override {}

 private:
  std::vector<uint16_t> ids_;
};

}  // namespace

int RunDefaults(CtlContext& context) {
  if (!context.args().positional.empty()) {
    return CtlContext::fail("defaults takes no arguments", kExitUsage);
  }
  if (const int code = context.connect(); code != kExitOk) return code;
  const int active = devicemodel::ReadCurrentProfile(context.link(), context.app());
  const int profile = context.args().profile.value_or(active);
  if (profile < 0 || profile > 2) return CtlContext::fail("defaults: no profile 0..2 to reset");
  context.app().currentProfile = profile;  // the profile Apply writes
  context.link().currentProfileIndex = profile;

  const session::LanguageSession session(
      persistence::ResolveSettingsPaths(persistence::RunningExecutableFolder()));
  hostmodel::HostModel model;
  auto guard = model.locks.lockConfig();
  auto fromKeyboard =
      vardex::session::ReadProfileFromDevice(context.link(), context.app(), session.texts());
  if (!fromKeyboard) return CtlContext::fail("defaults: the keyboard's configuration could not be read");
  model.table = std::move(fromKeyboard->table);
  model.macros.install(std::move(fromKeyboard->macros));

  HeadlessKeyButtons buttons;
  hostmodel::resetVisibleKeys(model, buttons, session.texts(), profile);
  if (context.args().hasFlag("--lighting")) {
    const int32_t result = devicemodel::WriteDefaultLighting(context.link());
    if (result != device::kResultOk) return CtlContext::failWithResult("default lighting", result);
  }
  persistence::EnsureUserDataFolder(session.paths());
  persistence::SaveProfileCache(model, session.paths().userDataFolder, false);
  PrintedMessages messages(session.texts());
  devicemodel::DeviceKeyboardWriter writer(context.link(), context.app(), messages,
                                           model.macroDeletedInUse);
  if (!hostmodel::takeDeviceSnapshot(model, writer, false)) {
    return CtlContext::fail("defaults: the keyboard did not take the configuration");
  }
  std::printf("profile %d reset to defaults%s\n", profile,
              context.args().hasFlag("--lighting") ? " (lighting too)" : "");
  return kExitOk;
}

}  // namespace vardex::ctl
