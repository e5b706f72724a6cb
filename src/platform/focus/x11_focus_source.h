// Focus on an X11 desktop with an EWMH window manager: the root window's _NET_ACTIVE_WINDOW
// property, heard through PropertyNotify on a connection of the source's own (xcb), and the
// active window's WM_CLASS and _NET_WM_NAME (WM_NAME when it has none). A title change of the
// active window is reported too. Nothing is polled: the thread sleeps in poll() on the
// connection's descriptor and a stop event.
#pragma once

#include <memory>
#include <string>

#include "platform/focus/focus_source.h"

namespace vardex::platform::focus {

// display: the X display name ("" for $DISPLAY).
std::unique_ptr<FocusSource> MakeX11FocusSource(std::string display);

}  // namespace vardex::platform::focus
