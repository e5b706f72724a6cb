/*
 * Connects the profile cache steps and the colour scheme list to files in the user data folder,
 * the former loading and saving the shared model, the latter copying a profile's stored scheme
 * names and colours into memory.
 */
#include "persistence/sequence_adapters.h"

#include "persistence/number_text.h"
#include "persistence/profile_file.h"
#include "persistence/user_colours.h"

namespace vardex::persistence {

void ProfileCacheSteps::refreshFromKeyboard() { ReloadCurrentProfile(context_); }

bool ProfileCacheSteps::saveCurrentProfile() {
  return SaveProfileCache(context_.model, context_.paths.userDataFolder, true) == 1;
}

void ProfileCacheSteps::reloadCurrentProfile() {
  if (context_.app.currentProfile.load() < 0) return;
  // The guard lives until the load returns, so the configuration lock covers the whole change to
  // the model.
  auto guard = context_.model.locks.lockConfig();
  LoadProfileFile(context_.model, ProfileCachePath(context_.paths.userDataFolder));
}

void UserColourSchemes::fillSchemeList(int profile) {
  const UserColourFile file(settings_.paths().userDataFolder, profile);
  for (int n = 0; n < kSchemeCount; ++n) names_[static_cast<size_t>(n)] = file.readModeName(n);
  present_ = file.readPresentMode(0);
  // The colours below are read from scheme present_, so an out-of-range number from the file
  // becomes 0 before any key is painted.
  if (present_ < 0 || present_ >= kSchemeCount) present_ = 0;
  auto paint = [&](int colourIndex) {
    const KeyColour colour = file.readKeyColour(present_, colourIndex);
    colours_.setColour(profile, colourIndex, devicemodel::FromColourValue(colour.colour));
  };
  for (int position = 0; position < devicemodel::kViewKeyCount; ++position) {
    if (const auto index = devicemodel::ColourIndexOfViewPosition(position)) paint(*index);
  }
  paint(devicemodel::kFnColourIndex);
}

}  // namespace vardex::persistence
