# Sourced after sim_home.sh: what vardexctl sent to the simulated keyboard.

# The commands of the frames the keyboard received since the last reset-stats, in hexadecimal
# (the log keeps the last 64; callers reset it before a short exchange).
frame_commands() {
  "$sim" ctl "$top/ctl" frames 64 | tr ' ' '\n' | sed -n '2,$p' | cut -c7-8
}
# Frames that change the keyboard: device block, lighting, key map, macro area and colour
# writes, and the boot-loader frame.
write_frames() { frame_commands | grep -Ec '^(04|06|08|0a|11|ee)$' || true; }

# Runs vardexctl ARGS... and expects exit code WANT, a message on stderr and no write.
expect_refusal() {
  local want=$1
  shift
  "$sim" ctl "$top/ctl" reset-stats >/dev/null
  set +e
  message=$("$ctl" "$@" 2>&1 >/dev/null)
  rc=$?
  set -e
  [ "$rc" = "$want" ] || fail "$*: rc $rc, not $want ($message)"
  [ -n "$message" ] || fail "$*: no message"
  [ "$(write_frames)" = 0 ] || fail "$*: wrote to the keyboard"
}
