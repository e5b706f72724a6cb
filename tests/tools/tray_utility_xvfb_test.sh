#!/usr/bin/env bash
# vardex-tolmar in a real X server against a simulated keyboard on a temporary virtual bus: with
# the keyboard present at start the main window maps by itself; unplugging unmaps it; plugging
# in again leaves it hidden (it opens by itself at most once per run); "/Kill" from a second
# start ends the first, both with exit code 0.
# Usage: tray_utility_xvfb_test.sh VARDEX_TOLMAR VARDEX_KBSIM
set -uo pipefail
app=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/xvfb.sh
. "$here/../../scripts/lib/xvfb.sh"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

top=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$top"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$top/app.log" ] && sed 's/^/  utility: /' "$top/app.log" >&2
  exit 1
}

mkdir -p "$top/bus" "$top/run"
chmod 700 "$top/run"
export VARDEX_VHID_DIR=$top/bus HOME=$top XDG_RUNTIME_DIR=$top/run
export XDG_DATA_HOME=$top/data XDG_CONFIG_HOME=$top/config
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
sim_ctl() { "$sim" ctl "$top/ctl" "$@" >/dev/null || fail "kbsim ctl $*"; }

start_xvfb || fail "Xvfb did not start"
"$sim" --bus "$top/bus" --model 0c45:5004 --control "$top/ctl" &
sim_pid=$!
for _ in $(seq 100); do
  [ -S "$top/ctl" ] && compgen -G "$top/bus/*if1.sock" >/dev/null && break
  sleep 0.05
done
[ -S "$top/ctl" ] || fail "the simulated keyboard did not appear on the bus"

"$app" >"$top/app.log" 2>&1 &
app_pid=$!

wid=$(wait_for_window "$app_pid" 200) || fail "the main window did not map with the keyboard present"
echo "main window $wid mapped"

sim_ctl unplug
wait_for_no_window "$app_pid" 100 || fail "the main window stayed mapped after the keyboard left"
echo "unmapped after unplug"

sim_ctl replug
# The tray picture changes on arrival; the window must not open again. Give the monitor time to
# find the keyboard (it scans once a second) and the window time to appear if it wrongly would.
sleep 3
[ -z "$(visible_window_of "$app_pid")" ] || fail "the main window opened again after a replug"
kill -0 "$app_pid" 2>/dev/null || fail "the utility ended after the replug"
echo "stays hidden after replug"

"$app" /Kill >"$top/kill.log" 2>&1
kill_rc=$?
[ "$kill_rc" -eq 0 ] || fail "vardex-tolmar /Kill ended with $kill_rc: $(cat "$top/kill.log")"
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the running utility did not end after /Kill"
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "the utility ended with $rc after /Kill"
echo "PASS"
