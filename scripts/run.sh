#!/usr/bin/env bash
# The main job: install what is needed, build, and start the tray utility vardex-tolmar.
#
# - A Vardex Tolmar keyboard on this machine is used as it is. Without one, a simulated keyboard
#   (vardex-kbsim) serves a private virtual HID bus and the utility runs against it: demo mode.
#   A keyboard that is there but may not be opened (no udev rule) is named as such, with the rule
#   and the command that reloads it, and the demo keyboard is used instead.
# - With a display (DISPLAY or WAYLAND_DISPLAY) the utility runs there until it is ended from its
#   tray menu or its Close button.
# - Without a display it runs in a virtual X server against the simulated keyboard, the opened
#   main window is saved to build/run/main-window.png, the utility is ended with "/Kill" and the
#   job ends with exit code 0.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
bin=$build/bin
# shellcheck source=lib/xvfb.sh
. scripts/lib/xvfb.sh

work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_demo_keyboard() {
  mkdir -p "$work/bus"
  "$bin/vardex-kbsim" --bus "$work/bus" --model 0c45:5004 --control "$work/kbsim.ctl" &
  sim_pid=$!
  for _ in $(seq 100); do
    compgen -G "$work/bus/*if1.sock" >/dev/null && break
    sleep 0.05
  done
  export VARDEX_VHID_DIR=$work/bus
  echo "Demo mode: no Vardex Tolmar keyboard is attached, so a simulated one (vardex-kbsim) serves"
  echo "a private virtual HID bus and the utility configures that keyboard."
}

# A keyboard is attached when vardexctl can open it: "devices" lists it and exits 0; it exits 4
# (with the udev rule's advice on stderr) when the keyboard is there but may not be opened.
attached_keyboard() {
  [ -z "${VARDEX_VHID_DIR:-}" ] || return 1
  local listing status=0
  listing=$("$bin/vardexctl" devices 2>"$work/devices.err") || status=$?
  if [ "$status" = 4 ]; then
    echo "A Vardex Tolmar keyboard is attached, but this user may not open it:"
    sed 's/^vardexctl: /  /' "$work/devices.err"
    return 1
  fi
  [ "$status" = 0 ] && [ -n "$listing" ] || return 1
  echo "Using the attached keyboard:"
  echo "$listing"
}

# A Wayland session without X (no XWayland) is usable only through Qt's Wayland platform plugin
# (package qt6-wayland); without it the virtual X server below is used instead.
wayland_usable() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null
}

if [ -n "${DISPLAY:-}" ] || wayland_usable; then
  attached_keyboard || start_demo_keyboard
  echo "Starting $bin/vardex-tolmar; it lives in the tray: end it from the tray menu or Close."
  "$bin/vardex-tolmar"
  exit 0
fi

# No display: a virtual X server, a private home for the utility's settings, the simulated
# keyboard, and a picture of the main window as it opens.
echo "No display: running vardex-tolmar in a virtual X server (Xvfb)."
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
start_demo_keyboard
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

"$bin/vardex-tolmar" &
app_pid=$!
wid=$(wait_for_window "$app_pid" 300) || { echo "the main window did not open" >&2; exit 1; }
# Let the first paint of every control land before the picture is taken.
sleep 1
mkdir -p "$build/run"
shot=$build/run/main-window.png
import -window "$wid" "$shot"
echo "The main window as it opened: $shot"

"$bin/vardex-tolmar" /Kill
wait "$app_pid"
app_pid=""
echo "vardex-tolmar ended."
