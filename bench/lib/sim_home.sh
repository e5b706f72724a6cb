# Sourced by the benchmark scripts that run vardex-tolmar for real: a private home under a work
# folder (settings, data, runtime folder and a virtual HID bus) and the simulated keyboard on it.

# Makes $1 the home of the programs started from now on: exports HOME, the XDG folders and
# VARDEX_VHID_DIR (the bus in $1/bus), and unsets what would reach the desktop's session.
use_sim_home() {
  mkdir -p "$1/bus" "$1/run"
  chmod 700 "$1/run"
  export VARDEX_VHID_DIR=$1/bus HOME=$1 XDG_RUNTIME_DIR=$1/run
  export XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config
  unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
}

# Starts vardex-kbsim from bin folder $1 as model $2 on the bus and waits until its interface 1 is
# served; sets sim_pid.
start_sim_keyboard() {
  "$1/vardex-kbsim" --bus "$VARDEX_VHID_DIR" --model "$2" &
  sim_pid=$!
  for _ in $(seq 100); do compgen -G "$VARDEX_VHID_DIR/*if1.sock" >/dev/null && return 0; sleep 0.05; done
  return 1
}

# Ends the simulated keyboard started by start_sim_keyboard, if any.
stop_sim_keyboard() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  sim_pid=""
}
