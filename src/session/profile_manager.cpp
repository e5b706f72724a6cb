/*
 * Keeps the host model, the keyboard's active profile and the window in step. The profile cache
 * file links keyboard and model: a reload builds it from the keyboard and loads it, and a switch
 * that discards edits loads it again. A switch settles pending edits first, then selects the slot
 * on the keyboard, and only then refreshes the view and rebuilds the menu from the shared context.
 */
#include "session/profile_manager.h"

#include "devicemodel/device_block.h"
#include "keys/text_encoding.h"
#include "persistence/profile_file.h"
#include "persistence/text_codec.h"
#include "persistence/user_data_folder.h"
#include "session/profile_device.h"

namespace vardex::session {

bool ReloadCurrentProfile(ProfileManagerContext& context) {
  persistence::EnsureUserDataFolder(context.paths);
  const auto cache = persistence::ProfileCachePath(context.paths.userDataFolder);
  bool loaded = false;
  if (context.activeProfile.Get() >= 0 &&
      BuildProfileFileFromDevice(context.link, context.activeProfile, context.texts, cache) == 1) {
    loaded = persistence::LoadProfileFile(context.model, cache) == 1;
  }
  // One path serves an unknown profile, a failed build and a failed load; without it the model
  // could go on showing what it held before.
  if (!loaded) persistence::ResetHostModel(context.model);
  context.window.RefreshKeyView();
  context.window.SetApplyEnabled(false);
  return loaded;
}

namespace {

// Makes slot the keyboard's active profile and follows it in the profile list dialog.
void MakeCurrent(ProfileManagerContext& context, int slot) {
  devicemodel::SelectProfile(context.link, context.activeProfile, slot);
  if (context.window.ProfileListOpen()) context.window.ProfileListSelect(slot);
}

}  // namespace

int SelectProfile(ProfileManagerContext& context, int slot) {
  if (slot >= 3) slot = 0;
  if (context.window.EditorOpen()) {
    context.window.ShowMessage("PROFILE_SEELCT_PROMPT2");
    return 0;
  }
  const bool pending = context.window.ApplyEnabled() || context.window.ProfileListChanged();
  // A nested call that arrives while the question is open skips it and switches at once, leaving
  // the pending edits to the outer call, which carries on with its own slot after the answer.
  if (pending && !context.selectQuestionOpen) {
    context.selectQuestionOpen = true;
    const bool applyFirst = context.window.AskYesNo("PROFILE_SELECT_PROMPT");
    context.selectQuestionOpen = false;
    if (applyFirst) {
      context.window.RunApply();
    } else {
      context.window.SetApplyEnabled(false);
      if (context.activeProfile.Get() >= 0) {
        persistence::LoadProfileFile(context.model,
                                     persistence::ProfileCachePath(context.paths.userDataFolder));
      }
    }
  }
  MakeCurrent(context, slot);
  { context.window.RefreshKeyView(); }
  context.window.SetProfileMenu(BuildProfileMenu(context));
  return 1;
}

ProfileMenu BuildProfileMenu(const ProfileManagerContext& context) {
  ProfileMenu menu;
  menu.items.push_back({kProfileMenuDefault, context.texts.GetText("DEFAULT_PROFILE_NAME"), false});
  menu.items.push_back({0, u"", false});
  for (int slot = 0; slot < 3; ++slot) {
    const auto cache = persistence::ProfileCachePath(context.paths.userDataFolder, slot);
    menu.items.push_back(
        {kProfileMenuFirstSlot + slot, keys::FromUtf8(cache.stem().string()), false});
  }
  const int current = context.activeProfile.Get();
  // Positions 0 and 1 are the default item and the separator, so slot 1 is checked at position 3;
  // an unknown profile, or one above 2, checks position 0.
  menu.checkedPosition = current >= 0 && current < 3 ? current + 2 : 0;
  ProfileMenuItem& checked = menu.items[static_cast<size_t>(menu.checkedPosition)];
  checked.checked = true;
  menu.buttonText = checked.text;
  menu.buttonTooltip = context.texts.GetText("PROFILE_TIP") + checked.text;
  return menu;
}

}  // namespace vardex::session
