// A device header that knows too much.
#pragma once

namespace vardex::device {

// Posts UM_PROFILE to the main window.
void Announce();

}  // namespace vardex::device
