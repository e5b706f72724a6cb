# Sourced by the vardexctl shell tests (with VARDEXCTL VARDEX_KBSIM as their arguments): a
# temporary home with its own settings folders, a simulated 0C45:5004 keyboard on a temporary
# virtual HID bus with a control socket and its memory kept in $top/kbstate (written at the first
# change), and the helpers the tests share. Everything is removed when the test ends.
ctl=$1
sim=$2
top=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$top"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$top/bus"
export VARDEX_VHID_DIR=$top/bus XDG_DATA_HOME=$top/data XDG_CONFIG_HOME=$top/config HOME=$top
# The names and messages the tests expect are English, whatever the desktop's language.
export LC_ALL=C.UTF-8
unset LANGUAGE

# Waits until the keyboard's command interface and the control socket are there.
on_bus() {
  for _ in $(seq 100); do
    [ -S "$top/ctl" ] && compgen -G "$top/bus/*if1.sock" >/dev/null && return 0
    sleep 0.05
  done
  fail "the simulated keyboard did not appear on the bus"
}
# The number of command frames the keyboard has answered.
frames() { "$sim" ctl "$top/ctl" stats | sed -E 's/.* frames=([0-9]+).*/\1/'; }

"$sim" --bus "$top/bus" --model 0c45:5004 --control "$top/ctl" --state "$top/kbstate" &
sim_pid=$!
on_bus
