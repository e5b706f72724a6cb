/*
 * Watches the X connection for the MANAGER client message a tray sends when it takes over a tray
 * selection. Install looks up the atoms and hooks the object into Qt's native events; from then on
 * nativeEventFilter compares client messages with those atoms and calls announced_ on a match.
 * Destroying the object ends the watch.
 */
#include "platform/qt/x11_tray_announcements.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <string>

namespace vardex::platform::qt {
namespace {

uint32_t InternAtom(xcb_connection_t* connection, const std::string& name) {
  // The 0 (only_if_exists) creates a missing atom, so the lookup also works before any tray has
  // run.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const uint32_t atom = reply->atom;
  free(reply);
  return atom;
}

}  // namespace

X11TrayAnnouncements::X11TrayAnnouncements(uint32_t managerAtom,
                                           std::vector<uint32_t> traySelections,
                                           std::function<void()> announced)
    : manager_(managerAtom),
      traySelections_(std::move(traySelections)),
      announced_(std::move(announced)) {}

std::unique_ptr<X11TrayAnnouncements> X11TrayAnnouncements::Install(
    std::function<void()> announced) {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return nullptr;
  std::vector<uint32_t> selections;
  const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
  // Each X screen has its own tray selection: two screens give _NET_SYSTEM_TRAY_S0 and
  // _NET_SYSTEM_TRAY_S1.
  for (int screen = 0; screen < screens; ++screen) {
    selections.push_back(InternAtom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screen)));
  }
  auto filter = std::make_unique<X11TrayAnnouncements>(InternAtom(connection, "MANAGER"),
                                                       std::move(selections), std::move(announced));
  // Qt does not own the filter, so the destructor has to remove it.
  QCoreApplication::instance()->installNativeEventFilter(filter.get());
  filter->installed_ = true;
  return filter;
}

X11TrayAnnouncements::~X11TrayAnnouncements() {
  if (installed_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool X11TrayAnnouncements::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client: 161 & 0x7F is 33, a client message.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  // data32 is only meaningful in format 32. A failed MANAGER lookup leaves manager_ as
  // XCB_ATOM_NONE, which must match nothing.
  if (client->format != 32 || client->type != manager_ || manager_ == XCB_ATOM_NONE) return false;
  // data32: time, the selection now owned, the owner's window.
  const uint32_t selection = client->data.data32[1];
  if (std::find(traySelections_.begin(), traySelections_.end(), selection) !=
      traySelections_.end()) {
    // Runs inside Qt's event dispatch; QtTrayService queues its recheck from here instead of doing
    // it at once.
    announced_();
  }
  return false;  // Qt's own tray icon listens to it too
}

}  // namespace vardex::platform::qt
