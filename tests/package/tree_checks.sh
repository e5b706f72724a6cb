# shellcheck shell=bash disable=SC2154
# Sourced by the install-tree test and the package check: runs the programs of one installed (or
# build) tree in a private home with a simulated keyboard on a private virtual HID bus, so they
# touch nothing of the machine. Needs $home (an empty temporary folder) and fail().

# Starts vardex-kbsim ($1) on $home/bus and waits for the keyboard's command interface.
start_simulated_keyboard() {
  mkdir -p "$home/bus" "$home/run" "$home/data" "$home/config"
  chmod 700 "$home/run"
  export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data \
    XDG_CONFIG_HOME=$home/config VARDEX_VHID_DIR=$home/bus QT_QPA_PLATFORM=offscreen
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  "$1" --bus "$home/bus" &
  sim_pid=$!
  for _ in $(seq 100); do
    compgen -G "$home/bus/*if1.sock" >/dev/null && return 0
    sleep 0.05
  done
  fail "the simulated keyboard did not appear on the bus"
}

stop_simulated_keyboard() {
  if [ -n "${sim_pid:-}" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
  fi
}

# The pid of a running process whose executable is $1 and which accompanies tray utility $2.
companion_of() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$1" ] || continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "VARDEX_TRAY_PID=$2" || continue
    echo "${proc#/proc/}"
    return 0
  done
  return 1
}

# The tray utility $1 finds its installation folder (a missing skin would end it at once) and
# starts its companion from $2; "/Kill" then ends it.
check_tray_utility() {
  local program=$1 companion=$2 tray
  "$program" /Start >"$home/tray.log" 2>&1 &
  tray=$!
  local found=
  for _ in $(seq 200); do
    companion_of "$companion" "$tray" >/dev/null && { found=1; break; }
    kill -0 "$tray" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$found" ] || { cat "$home/tray.log" >&2; kill "$tray" 2>/dev/null || true
    fail "$program did not start its companion $companion"; }
  # Still running once its instance socket answers: the skin was found and loaded.
  for _ in $(seq 100); do
    [ -S "$home/run/vardex-tolmar/NARVEL08.sock" ] && break
    sleep 0.05
  done
  sleep 0.5
  kill -0 "$tray" 2>/dev/null || { cat "$home/tray.log" >&2
    fail "$program ended by itself (no skin in its installation folder?)"; }
  timeout 20 "$program" /Kill || fail "$program /Kill failed"
  for _ in $(seq 200); do
    kill -0 "$tray" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$tray" 2>/dev/null; then
    kill "$tray"
    fail "$program /Kill did not end the running copy"
  fi
  wait "$tray" 2>/dev/null || true
}

# vardexctl $1 reads the simulated keyboard.
check_vardexctl() {
  local out
  out=$("$1" info) || fail "$1 info failed"
  grep -q '^model: *0c45:5004' <<<"$out" || fail "$1 info printed: $out"
}
