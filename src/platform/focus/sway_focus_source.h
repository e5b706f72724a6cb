// Focus on sway and i3-compatible compositors: their IPC socket (SWAYSOCK, I3SOCK), subscribed
// to "window" events, whose container carries the app_id (Wayland clients) or the X11 class and
// instance (Xwayland clients) and the title. The compositor's replies are outside input: each
// message is bounded in size and nesting before it is parsed.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/focus/focus_source.h"

namespace vardex::platform::focus {

// Connects only to a socket owned by `owner` (the user running this program, unless told).
std::unique_ptr<FocusSource> MakeSwayFocusSource(std::string socketPath);
std::unique_ptr<FocusSource> MakeSwayFocusSource(std::string socketPath, uid_t owner);

// The parts of the IPC protocol that need no socket, for tests and fuzzing.
inline constexpr size_t kMaxIpcPayloadBytes = 4 * 1024 * 1024;
inline constexpr uint32_t kIpcSubscribe = 2;
inline constexpr uint32_t kIpcGetTree = 4;
inline constexpr uint32_t kIpcWindowEvent = 0x80000003;
// The window of a "window" event that means a new focus (change "focus", or "title" of the
// focused window); nullopt for every other event or a payload that is not one.
std::optional<FocusedWindow> FocusOfWindowEvent(std::string_view payload);
// The focused window in a GET_TREE reply; nullopt when there is none.
std::optional<FocusedWindow> FocusedInTree(std::string_view payload);
// Every application window in a GET_TREE reply, each once.
std::vector<FocusedWindow> WindowsInTree(std::string_view payload);

}  // namespace vardex::platform::focus
