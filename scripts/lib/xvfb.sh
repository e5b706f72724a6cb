# Sourced by scripts and tests that run vardex-tolmar in a virtual X server: starting Xvfb on a
# free display, and finding the utility's visible top-level window. Needs Xvfb and xdotool.

# Starts Xvfb on the first free display and exports DISPLAY; sets xvfb_pid. Returns 1 when Xvfb
# did not come up.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  local display=""
  read -r -t 20 display <"$fifo" || true
  rm -f "$fifo"
  [ -n "$display" ] || return 1
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
}

stop_xvfb() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# The id of a visible (mapped) top-level window of process $1, or nothing.
visible_window_of() {
  xdotool search --all --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

# Waits up to $2 tenths of a second until process $1 has a visible window; prints its id.
wait_for_window() {
  local pid=$1 tenths=$2 wid
  for _ in $(seq "$tenths"); do
    wid=$(visible_window_of "$pid")
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to $2 tenths of a second until process $1 has no visible window.
wait_for_no_window() {
  local pid=$1 tenths=$2
  for _ in $(seq "$tenths"); do
    [ -z "$(visible_window_of "$pid")" ] && return 0
    sleep 0.1
  done
  return 1
}
