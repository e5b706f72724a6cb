// What sway or i3 sends over its IPC socket, as the focus source reads it: a window event and a
// tree, each bounded in size and nesting; what comes out is clean, bounded text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/focus/sway_focus_source.h"

namespace {

void CheckWindow(const vardex::platform::focus::FocusedWindow& window) {
  using namespace vardex::platform::focus;
  if (window.ids.empty() || window.ids.size() > 2) std::abort();
  for (const auto& id : window.ids) {
    if (id.empty() || id.size() > kMaxWindowIdBytes) std::abort();
  }
  if (window.title.size() > kMaxWindowTitleBytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vardex::platform::focus;
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  if (const auto window = FocusOfWindowEvent(payload)) CheckWindow(*window);
  if (const auto window = FocusedInTree(payload)) CheckWindow(*window);
  const auto windows = WindowsInTree(payload);
  if (windows.size() > kMaxOpenWindows) std::abort();
  for (const auto& window : windows) CheckWindow(window);
  return 0;
}
