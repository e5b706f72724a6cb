#include "session/sequence_adapters.h"

#include "persistence/number_text.h"
#include "persistence/profile_file.h"
#include "persistence/user_colours.h"

namespace vardex::session {

void ProfileCacheSteps::refreshFromKeyboard() { ReloadCurrentProfile(context_); }

bool ProfileCacheSteps::saveCurrentProfile() {
  return persistence::SaveProfileCache(context_.model, context_.paths.userDataFolder, true) == 1;
}

void UserColourSchemes::fillSchemeList(int profile) {
  const persistence::UserColourFile file(settings_.paths().userDataFolder, profile);
  for (int n = 0; n < persistence::kSchemeCount; ++n) names_[static_cast<size_t>(n)] = file.readModeName(n);
  present_ = file.readPresentMode(0);
  if (present_ < 0 || present_ >= persistence::kSchemeCount) present_ = 0;
  auto paint = [&](int colourIndex) {
    const persistence::KeyColour colour = file.readKeyColour(present_, colourIndex);
    colours_.setColour(profile, colourIndex, devicemodel::FromColourValue(colour.colour));
  };
  for (int position = 0; position < devicemodel::kViewKeyCount; ++position) {
    if (const auto index = devicemodel::ColourIndexOfViewPosition(position)) paint(*index);
  }
  paint(devicemodel::kFnColourIndex);
}

}  // namespace vardex::session
