#!/usr/bin/env bash
# Start-up, memory and idle cost of vardex-tolmar in a virtual X server against a simulated
# keyboard:
#   start  CPU time (user + system) and wall time from exec until the main window is mapped
#          (tray icon created, window initialised and opened by the keyboard's arrival), over RUNS
#          starts; medians are printed;
#   rss    resident memory one second after the window mapped;
#   idle   CPU used over IDLE seconds with the keyboard present and the window hidden ("/Start"),
#          as a percentage of one core; then per thread, from /proc/PID/task/*/schedstat
#          (nanoseconds on CPU and times scheduled in), which resolves far below a clock tick.
# Usage: bench/tray_utility_bench.sh [BIN_DIR] [RUNS] [IDLE]   (defaults: build/bin 10 60)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
runs=${2:-10}
idle=${3:-60}
# shellcheck source=../scripts/lib/xvfb.sh
. scripts/lib/xvfb.sh

work=$(mktemp -d)
cleanup() {
  # Every step runs: under errexit a kill or wait that fails would end the trap and leave the
  # simulator and the X server running.
  set +e
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bus" "$work/run"
chmod 700 "$work/run"
export VARDEX_VHID_DIR=$work/bus HOME=$work XDG_RUNTIME_DIR=$work/run
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
start_xvfb
"$bin/vardex-kbsim" --bus "$work/bus" --model 0c45:5004 &
sim_pid=$!
for _ in $(seq 100); do compgen -G "$work/bus/*if1.sock" >/dev/null && break; sleep 0.05; done

ticks=$(getconf CLK_TCK)
cpu_ms() {  # user + system time of process $1 in milliseconds
  awk -v t="$ticks" '{ sub(/^.*\) /, ""); print int(($12 + $13) * 1000 / t) }' "/proc/$1/stat"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

cpu_list=()
wall_list=()
rss_list=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$bin/vardex-tolmar" >/dev/null 2>&1 &
  app_pid=$!
  for _ in $(seq 2000); do
    [ -n "$(visible_window_of "$app_pid")" ] && break
    sleep 0.005
  done
  end=$(date +%s%N)
  cpu_list+=("$(cpu_ms "$app_pid")")
  wall_list+=("$(((end - start) / 1000000))")
  sleep 1
  rss_list+=("$(awk '/^VmRSS/ { print $2 }' "/proc/$app_pid/status")")
  "$bin/vardex-tolmar" /Kill >/dev/null 2>&1 || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done
echo "start to window mapped: CPU median $(printf '%s\n' "${cpu_list[@]}" | median) ms" \
  "(runs: ${cpu_list[*]}), wall median $(printf '%s\n' "${wall_list[@]}" | median) ms"
echo "resident memory after start: median $(printf '%s\n' "${rss_list[@]}" | median) KiB" \
  "(runs: ${rss_list[*]})"

"$bin/vardex-tolmar" /Start >/dev/null 2>&1 &
app_pid=$!
sleep 5  # connection read-back done, window hidden
threads() {  # one line per thread of process $1: id, name, ns on CPU, times scheduled in
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" "$(cut -d' ' -f1,3 "$task/schedstat")"
  done 2>/dev/null | LC_ALL=C sort
}
threads "$app_pid" >"$work/threads.before"
before=$(cpu_ms "$app_pid")
sleep "$idle"
after=$(cpu_ms "$app_pid")
threads "$app_pid" >"$work/threads.after"
awk -v d=$((after - before)) -v s="$idle" \
  'BEGIN { printf "idle with the window hidden: %d ms CPU in %d s = %.3f %% of one core\n", d, s, d / (s * 10) }'
# Threads alive at both ends; the sum is the precise figure of the line above.
LC_ALL=C join "$work/threads.before" "$work/threads.after" | awk -v s="$idle" '
  { ns = $6 - $3; runs = $7 - $4; total += ns
    printf "  thread %-8s %-18s %8.2f ms CPU, woken %5d times\n", $1, $2, ns / 1e6, runs }
  END { printf "  all threads: %.2f ms CPU = %.4f %% of one core\n", total / 1e6, total / (s * 1e7) }'
"$bin/vardex-tolmar" /Kill >/dev/null 2>&1 || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
