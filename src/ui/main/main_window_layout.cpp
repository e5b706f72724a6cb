/*
 * Looks up a control's button pictures in the skin catalogue and the application icon's file name
 * in the skin's settings.
 */
#include "ui/main/main_window_layout.h"

#include <string>

#include "platform/qt/icon_family.h"

namespace vardex::ui {
namespace {

QIcon IconOf(const skin::IniSource& skin, const std::filesystem::path& folder,
             std::string_view key) {
  const std::string name = skin.GetString(skin::kScreenSection, key, "");
  // An empty name gives a null icon, because joining it to the folder would name the folder
  // itself.
  return name.empty() ? QIcon() : platform::qt::LoadIconFamily(folder / name);
}

}  // namespace

skin::LookSlots LooksOf(std::string_view skinKey) {
  for (const skin::SkinKeySpec& spec : skin::WindowSkin(skin::WindowId::Main).keys) {
    // An entry with the same key but another kind is passed over.
    if (spec.key == skinKey && spec.kind == skin::PlacementKind::ImageButton) return spec.looks;
  }
  return {skin::Pic::Normal, skin::Pic::Hover, skin::Pic::Pressed, skin::Pic::Normal,
          skin::Pic::Normal};
}

QIcon LoadApplicationIcon(const skin::IniSource& skin, const std::filesystem::path& skinFolder) {
  return IconOf(skin, skinFolder, "AppIcon");
}

}  // namespace vardex::ui
