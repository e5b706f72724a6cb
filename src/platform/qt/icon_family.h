// Pictures drawn for several sizes: "NAME.png" with hand-tuned smaller versions beside it named
// "NAME-16.png", "NAME-22.png", … . One QIcon holds them all, so a tray or title bar of any size
// picks the version drawn for it.
#pragma once

#include <QIcon>

#include <filesystem>

namespace vardex::platform::qt {

inline constexpr int kIconFamilySizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The picture at `picture` plus every "STEM-SIZE.EXT" sibling of the sizes above. A null icon
// when none of them can be read.
QIcon LoadIconFamily(const std::filesystem::path& picture);

}  // namespace vardex::platform::qt
