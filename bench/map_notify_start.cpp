// Starts a program and waits for its first top-level window to be mapped, as the X server tells
// it (MapNotify on the root window), not by polling. Prints one line:
//   map_ms=<exec to MapNotify> cpu_ms=<the program's CPU time then, all threads> pid=<pid>
// and leaves the program running. Exit status 1 when no window was mapped within 30 s.
// Usage: map_notify_start PROGRAM [ARGS...]   (DISPLAY names the server)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds on the CPU of every thread of pid (schedstat resolves far below a clock tick).
double CpuMs(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    double onCpu = 0;
    if (in >> onCpu) ns += onCpu;
  }
  return ns / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
  const auto cookie = xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(x, cookie, nullptr), &std::free);
  return reply ? reply->atom : XCB_ATOM_NONE;
}

// The _NET_WM_PID of a window, or 0.
uint32_t WindowPid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pidAtom) {
  const auto cookie = xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(x, cookie, nullptr), &std::free);
  if (!reply || xcb_get_property_value_length(reply.get()) < 4) return 0;
  uint32_t pid = 0;
  std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: map_notify_start PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fputs("map_notify_start: no X server\n", stderr);
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t pidAtom = Atom(x, "_NET_WM_PID");
  xcb_flush(x);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  const int fd = xcb_get_file_descriptor(x);
  while (Clock::now() - start < std::chrono::seconds(30)) {
    xcb_generic_event_t* event = xcb_poll_for_event(x);
    if (event == nullptr) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 50);
      if (xcb_connection_has_error(x)) break;
      continue;
    }
    const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
    xcb_window_t window = 0;
    bool overrideRedirect = false;
    if (map) {
      const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event);
      window = notify->window;
      overrideRedirect = notify->override_redirect != 0;
    }
    std::free(event);
    if (!map || overrideRedirect) continue;
    const Clock::time_point mapped = Clock::now();
    if (WindowPid(x, window, pidAtom) != static_cast<uint32_t>(child)) continue;
    const double cpu = CpuMs(child);
    std::printf("map_ms=%.1f cpu_ms=%.1f pid=%d\n",
                std::chrono::duration<double, std::milli>(mapped - start).count(), cpu,
                static_cast<int>(child));
    std::fflush(stdout);
    xcb_disconnect(x);
    return 0;
  }
  xcb_disconnect(x);
  std::printf("map_ms=none cpu_ms=%.1f pid=%d\n", CpuMs(child), static_cast<int>(child));
  return 1;
}
