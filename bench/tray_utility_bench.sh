#!/usr/bin/env bash
# The tray utility's figures, each the median of RUNS runs, in a virtual X server against a
# simulated keyboard (vardex-kbsim on a virtual bus):
#   first start              the same for the very first start in the home (pictures decoded)
#   start to window mapped   exec of vardex-tolmar to the MapNotify of its main window (told by
#                            the X server, not polled), on an idle machine and with three busy
#                            loops beside it (load 3-4); start-up CPU = the utility's CPU time
#                            (all threads) at that MapNotify
#   resident memory          RSS of the utility and of its companion, one second after the map;
#                            and their PSS, which counts the pages both map once between them
#   idle, window hidden      "/Start", keyboard present; over IDLE seconds
#   idle, window shown       the window open, lighting switch off
#   preview running          the window open, lighting switch on, effect 1 multi-colour
#                            (the keyboard's factory lighting); the X server's share too
#   Default + Apply          apply_pace_bench: the defaults written at 5 ms per reply
# CPU is the share of one core from /proc/PID/task/*/schedstat. Wakeups/s are the voluntary
# context switches of every task (/proc/PID/task/*/status): each one is a sleep that some event
# ended. The involuntary ones are shown apart as preemptions: a task that the scheduler set aside
# for another while it ran did not wake up, and on a machine of two cores shared with the X
# server they count the X server's work as much as ours.
# Usage: bench/tray_utility_bench.sh [BIN_DIR] [RUNS] [IDLE]   (defaults: build/bin 5 10)
# ROWS=start,idle,apply (the default) picks the row groups.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
runs=${2:-5}
idle=${3:-10}
benchdir=$(cd "$bin/../bench" 2>/dev/null && pwd || true)
# shellcheck source=../scripts/lib/xvfb.sh
. scripts/lib/xvfb.sh
# shellcheck source=lib/sim_home.sh
. bench/lib/sim_home.sh

work=$(mktemp -d)
busy_pids=()
cleanup() {
  # Every step runs: under errexit a kill or wait that fails would end the trap and leave the
  # simulator and the X server running.
  set +e
  stop_app
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null; done
  stop_sim_keyboard
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

use_sim_home "$work"
start_xvfb
start_sim_keyboard "$bin" 0c45:5004

# ROWS picks row groups: start (start-up and memory), idle (idle and preview), apply.
rows=${ROWS:-start,idle,apply}
wants_rows() { [[ ",$rows," == *",$1,"* ]]; }
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
# ns on CPU, voluntary and involuntary context switches of every task of process $1:
# "ns voluntary involuntary".
task_counts() {
  local task ns=0 vol=0 inv=0 n v i
  for task in /proc/"$1"/task/*; do
    n=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) || continue
    read -r v i < <(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { i = $2 }
                         END { print v + 0, i + 0 }' "$task/status" 2>/dev/null) || continue
    ns=$((ns + n))
    vol=$((vol + v))
    inv=$((inv + i))
  done
  echo "$ns $vol $inv"
}
# The companion of the utility $1 (its environment names the utility's pid).
companion_of() {
  local p
  for p in $(pgrep -x duvizodu 2>/dev/null); do
    if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "VARDEX_TRAY_PID=$1"; then
      echo "$p"
    fi
  done
  return 0
}
app_pid=""
stop_app() {
  [ -n "$app_pid" ] || return 0
  "$bin/vardex-tolmar" /Kill >/dev/null 2>&1 || kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.02; done
  app_pid=""
}
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# Proportional set size: each page shared with other processes (the Qt and C++ libraries the
# utility and its companion both map) counted in shares, so that two processes add up honestly.
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }

# One start measured at the MapNotify: sets map_ms and cpu_ms, and leaves app_pid running.
measured_start() {
  local line
  line=$("$benchdir/map_notify_start" "$bin/vardex-tolmar" "$@" || true)
  app_pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
  map_ms=$(sed -n 's/.*map_ms=\([^ ]*\).*/\1/p' <<<"$line")
  cpu_ms=$(sed -n 's/.*cpu_ms=\([^ ]*\).*/\1/p' <<<"$line")
}

# Share of a core, wakeups/s and preemptions/s of process $1 (and the X server's share) over $idle
# seconds: "cpu_percent wakeups_per_s preemptions_per_s xserver_cpu_percent".
idle_figures() {
  local a b x1 x2
  a=$(task_counts "$1")
  x1=$(task_counts "$xvfb_pid")
  sleep "$idle"
  b=$(task_counts "$1")
  x2=$(task_counts "$xvfb_pid")
  awk -v a="$a" -v b="$b" -v x1="$x1" -v x2="$x2" -v s="$idle" 'BEGIN {
    split(a, A); split(b, B); split(x1, X); split(x2, Y)
    printf "%.3f %.2f %.2f %.3f\n", (B[1] - A[1]) / (s * 1e7), (B[2] - A[2]) / s, (B[3] - A[3]) / s,
      (Y[1] - X[1]) / (s * 1e7) }'
}

print_row() { printf '%-52s %s\n' "$1" "$2"; }

# --- start-up, idle and busy machine
startup_runs() {  # $1: label
  local maps=() cpus=() rss=() crss=() pss=() cpss=()
  for _ in $(seq "$runs"); do
    measured_start
    maps+=("$map_ms")
    cpus+=("$cpu_ms")
    sleep 1
    rss+=("$(rss_kib "$app_pid")")
    local comp
    comp=$(companion_of "$app_pid")
    crss+=("$([ -n "$comp" ] && rss_kib "$comp" || echo 0)")
    pss+=("$(pss_kib "$app_pid")")
    cpss+=("$([ -n "$comp" ] && pss_kib "$comp" || echo 0)")
    stop_app
  done
  print_row "start to window mapped, $1" \
    "$(printf '%s\n' "${maps[@]}" | median) ms (runs: ${maps[*]})"
  print_row "start-up CPU, $1" "$(printf '%s\n' "${cpus[@]}" | median) ms (runs: ${cpus[*]})"
  if [ "$1" = "idle machine" ]; then
    local r c2
    r=$(printf '%s\n' "${rss[@]}" | median)
    c2=$(printf '%s\n' "${crss[@]}" | median)
    print_row "resident memory (RSS)" \
      "$(awk -v r="$r" -v c="$c2" 'BEGIN { printf "%.1f MB + %.1f MB companion = %.1f MB", r / 1024, c / 1024, (r + c) / 1024 }')"
    r=$(printf '%s\n' "${pss[@]}" | median)
    c2=$(printf '%s\n' "${cpss[@]}" | median)
    print_row "proportional memory (PSS)" \
      "$(awk -v r="$r" -v c="$c2" 'BEGIN { printf "%.1f MB + %.1f MB companion = %.1f MB", r / 1024, c / 1024, (r + c) / 1024 }')"
  fi
}

echo "vardex-tolmar figures: medians of $runs runs, idle rows over $idle s (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
if wants_rows start; then
  # The very first start decodes the skin's large pictures and keeps them decoded in the cache
  # folder; every later start maps them. The rows below are later starts; this one is told apart.
  measured_start
  sleep 1
  stop_app
  print_row "first start (pictures decoded and kept)" "$map_ms ms to the map, $cpu_ms ms of CPU"
  startup_runs "idle machine"
  for _ in 1 2 3; do (while :; do :; done) & busy_pids+=($!); done
  startup_runs "busy machine (3 busy loops)"
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  busy_pids=()
fi

# --- idle and preview rows
idle_rows() {  # $1: label, $2...: start arguments
  local label=$1 cpu=() wake=() pre=() xs=() c w p x
  shift
  for _ in $(seq "$runs"); do
    "$bin/vardex-tolmar" "$@" >/dev/null 2>&1 &
    app_pid=$!
    sleep 4  # connection read-back done, window (when it opens) painted
    read -r c w p x < <(idle_figures "$app_pid")
    cpu+=("$c")
    wake+=("$w")
    pre+=("$p")
    xs+=("$x")
    stop_app
  done
  local extra=""
  [ "${SHOW_X:-0}" = 1 ] && extra=", + $(printf '%s\n' "${xs[@]}" | median) % in the X server"
  print_row "$label" "$(printf '%s\n' "${cpu[@]}" | median) % of a core, $(printf '%s\n' "${wake[@]}" | median) wakeups/s, $(printf '%s\n' "${pre[@]}" | median) preemptions/s$extra (wakeups: ${wake[*]})"
}
if wants_rows idle; then
  idle_rows "idle, window hidden" /Start
  idle_rows "idle, window shown, lighting switch off"
  mkdir -p "$XDG_DATA_HOME/Vardex Tolmar"
  printf '[KEYCOLOR]\r\nDengCheck=1\r\n' >"$XDG_DATA_HOME/Vardex Tolmar/zuza.ini"
  SHOW_X=1 idle_rows "preview running (effect 1 multi-colour)"
  rm -f "$XDG_DATA_HOME/Vardex Tolmar/zuza.ini"
fi

# --- Default + Apply
if wants_rows apply && [ -x "$benchdir/apply_pace_bench" ]; then
  "$benchdir/apply_pace_bench" --benchmark_format=json 2>/dev/null >"$work/apply.json" || true
  python3 - "$work/apply.json" <<'PY' || true
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
def med(key):
    v = sorted(b[key] for b in runs)
    return v[len(v) // 2]
print("%-52s %.1f ms host time to the first frame; transfer %.0f ms for %d frames = %.2f x frames"
      " x latency (the 10 ms pause after EndConfig included); %.0f ms to the job's end" % (
    "Default + Apply at 5 ms per reply", med("first_frame_ms"), med("transfer_ms"), med("frames"),
    med("pace"), med("total_ms")))
PY
fi
