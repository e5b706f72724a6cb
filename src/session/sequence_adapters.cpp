/*
 * Carries out the file side of the device sequences: the profile steps are passed on to the
 * profile manager and the cache writer, while a profile's colour file is read into the members the
 * header's accessors return.
 */
#include "session/sequence_adapters.h"

#include "persistence/number_text.h"
#include "persistence/profile_file.h"
#include "persistence/user_colours.h"

namespace vardex::session {

void ProfileCacheSteps::RefreshFromKeyboard() { ReloadCurrentProfile(context_); }

bool ProfileCacheSteps::SaveCurrentProfile() {
  return persistence::SaveProfileCache(context_.model, context_.paths.userDataFolder) == 1;
}

void UserColourSchemes::FillSchemeList(int profile) {
  const persistence::UserColourFile file(settings_.Paths().userDataFolder, profile);
  for (int n = 0; n < persistence::kSchemeCount; ++n)
    names_[static_cast<size_t>(n)] = file.ReadModeName(n);
  present_ = file.ReadPresentMode(0);
  // A scheme number outside the list, such as -1, becomes 0, so that the colours below are read
  // from a listed scheme.
  if (present_ < 0 || present_ >= persistence::kSchemeCount) present_ = 0;
  auto paint = [&](int colourIndex) {
    const persistence::KeyColour colour = file.ReadKeyColour(present_, colourIndex);
    colours_.SetColour(profile, colourIndex, devicemodel::FromColourValue(colour.colour));
  };
  for (int position = 0; position < devicemodel::kViewKeyCount; ++position) {
    if (const auto index = devicemodel::ColourIndexOfViewPosition(position)) paint(*index);
  }
  paint(devicemodel::kFnColourIndex);
}

}  // namespace vardex::session
