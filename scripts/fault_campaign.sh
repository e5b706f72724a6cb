#!/usr/bin/env bash
# The fault campaign: vardexctl and the tray utility against a simulated keyboard (vardex-kbsim on
# a temporary virtual HID bus) that is unplugged, drops replies, refuses frames, answers late,
# is shared by several programs at once, and whose savers are killed. Prints one table; each row
# counts its runs and what went wrong (docs/RELIABILITY.md says how to read it).
#
# Usage: scripts/fault_campaign.sh [--quick] [--only ROWS]
#   --quick      a sample of every row (a few minutes); without it, every frame index and the
#                full counts (most of an hour, more on a loaded machine)
#   --only ROWS  comma-separated row groups: unplug,faults,latency,concurrency,kill,tray,soak
# BUILD_DIR names the build tree (default build/); the programs come from its bin/. ROUNDS (rounds
# of each concurrency row), KILLS, TRAY_KILLS and SOAK_CYCLES override those counts; SOAK_SAMPLES
# names a file to keep the soak's samples in (threads, descriptors, RSS in KiB per cycle);
# MODEL=320f:5000 runs the 128-key model. The exit status is 1 when any row counted a fault, 2 when
# the campaign could not run.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
root=$PWD
quick=0
only="unplug,faults,latency,concurrency,kill,tray,soak"
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --only) only=$2; shift ;;
    -h | --help) awk 'NR > 1 && /^#/ {sub(/^# ?/, ""); print; next} NR > 1 {exit}' "$0"; exit 0 ;;
    *) echo "fault_campaign: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
bin=${BUILD_DIR:-build}/bin
[[ "$bin" == /* ]] || bin=$root/$bin
ctl=$bin/vardexctl
sim=$bin/vardex-kbsim
app=$bin/vardex-tolmar
for program in "$ctl" "$sim"; do
  [ -x "$program" ] || { echo "fault_campaign: $program is missing; build first" >&2; exit 2; }
done
wants() { [[ ",$only," == *",$1,"* ]]; }

top=$(mktemp -d /tmp/vardex-campaign.XXXXXX)
# Ends the background processes of this shell that still run: only its own live children, never
# a process id remembered from earlier (the system may have given it to another process since).
cleanup() {
  local live
  live=$(jobs -pr)
  # shellcheck disable=SC2086
  [ -n "$live" ] && kill $live 2>/dev/null
  wait 2>/dev/null
  rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# shellcheck source=scripts/lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"

mkdir -p "$top/run" "$top/out"
chmod 700 "$top/run"
export HOME=$top XDG_DATA_HOME=$top/data XDG_CONFIG_HOME=$top/config XDG_RUNTIME_DIR=$top/run
export VARDEX_VHID_DIR=$top/bus
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
udf="$XDG_DATA_HOME/Vardex Tolmar"
cache="$udf/\$Profile0"
journal="$udf/\$Profile0.journal"
model=${MODEL:-0c45:5004}
RANDOM=20261218

# --- the simulated keyboard -----------------------------------------------------------------
sim_pid=""
simctl() { timeout 10 "$sim" ctl "$top/ctl" "$@" 2>/dev/null; }
frames() { simctl stats | sed -nE 's/.* frames=([0-9]+).*/\1/p'; }
on_bus() {
  local _
  for _ in $(seq 200); do
    [ -S "$top/ctl" ] && compgen -G "$top/bus/*if1.sock" >/dev/null && return 0
    sleep 0.025
  done
  return 1
}
# Starts the keyboard with the memory of state file $1 (factory state when empty).
start_sim() {
  stop_sim
  rm -rf "$top/bus" "$top/ctl" "$top/kbstate"
  mkdir "$top/bus"
  [ -n "${1:-}" ] && cp "$1" "$top/kbstate"
  "$sim" --bus "$top/bus" --model "$model" --control "$top/ctl" --state "$top/kbstate" \
    2>>"$top/sim.log" &
  sim_pid=$!
  on_bus || { echo "fault_campaign: the simulated keyboard did not start" >&2; exit 2; }
}
# Plugs the keyboard in again. The simulator's bus server makes the interface files on its own
# thread after "replug" is answered (as a real keyboard appears a moment after it is plugged in):
# wait for them.
replug() {
  simctl replug >/dev/null
  sleep 0.1
  on_bus
}
# Ends the keyboard; its state file then holds its memory for good.
stop_sim() {
  [ -n "$sim_pid" ] || return 0
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  sim_pid=""
}
same() { cmp -s "$1" "$2"; }

# --- counting ---------------------------------------------------------------------------------
printf '%s\n' "row|runs|wrong+ok|lost|crashes|hangs|damaged|repaired" >"$top/table"
total_faults=0
row_begin() {
  row=$1; runs=0; wrong=0; lost=0; crashes=0; hangs=0; damaged=0; repaired=0
  row_started=$SECONDS
}
row_end() {
  printf '%s|%d|%d|%d|%d|%d|%d|%d\n' "$row" "$runs" "$wrong" "$lost" "$crashes" "$hangs" \
    "$damaged" "$repaired" >>"$top/table"
  total_faults=$((total_faults + wrong + lost + crashes + hangs + damaged))
  printf '  %-44s %5d runs  %4ds\n' "$row" "$runs" $((SECONDS - row_started)) >&2
}
note() { echo "    $row: $*" >>"$top/notes"; }
# Counts a finished program's exit code: 124/137 from timeout is a hang, another signal a crash.
count_exit() {
  local rc=$1 what=$2
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    hangs=$((hangs + 1)); note "hang: $what"; return 1
  elif [ "$rc" -ge 128 ]; then
    crashes=$((crashes + 1)); note "crash ($rc): $what"; return 1
  fi
  return 0
}
# vardexctl ARGS... with a time-out of $limit seconds; sets rc, out, err.
limit=120
run_ctl() {
  timeout -k 5 "$limit" "$ctl" "$@" >"$top/stdout" 2>"$top/stderr"
  rc=$?
  out=$(cat "$top/stdout")
}
leftovers() { find "$udf" "$XDG_CONFIG_HOME" "$top/out" -name '.vardex-*.tmp' 2>/dev/null | wc -l; }

# --- the starting state and each command's reference -------------------------------------------
# The keyboard starts with two macros (M1 played by G2 and by A of profile 1), a few remapped
# keys and a profile cache; other.zpr and m.json hold something different to restore and import.
prepare() {
  start_sim ""
  mkdir -p "$udf" "$XDG_CONFIG_HOME"
  cat >"$top/m1.json" <<'JSON'
[{"name":"M1","cycles":1,"steps":[{"key":"H","action":"press","delay":20},{"key":"H","action":"release","delay":20}]},{"name":"M2","cycles":2,"steps":[{"key":"I","action":"press","delay":30},{"key":"I","action":"release","delay":30}]}]
JSON
  cat >"$top/m.json" <<'JSON'
[{"name":"M3","cycles":1,"steps":[{"key":"J","action":"press","delay":10},{"key":"K","action":"press","delay":10},{"key":"K","action":"release","delay":10},{"key":"J","action":"release","delay":10}]}]
JSON
  # A user's whole collection imported at once: 99 macros, which with M1 fill the keyboard's 100.
  local i
  {
    printf '['
    for i in $(seq 99); do
      [ "$i" = 1 ] || printf ','
      printf '{"name":"L%d","cycles":1,"steps":[{"key":"H","action":"press","delay":20},' "$i"
      printf '{"key":"H","action":"release","delay":20}]}'
    done
    printf ']\n'
  } >"$top/m99.json"
  local step
  for step in "macro import $top/m1.json" "key set G2 macro:M1 C key:D Tab disabled" \
    "key set --profile 1 A macro:M1 B key:Y" "key set --profile 2 F1 media:Mute" \
    "backup $top/other.zpr" "key set --profile 2 Q key:W E key:R" "macro delete M2"; do
    # shellcheck disable=SC2086
    "$ctl" $step >/dev/null 2>"$top/stderr" ||
      { echo "fault_campaign: the starting state failed at '$step': $(cat "$top/stderr")" >&2; exit 2; }
  done
  "$ctl" backup "$cache" >/dev/null || { echo "fault_campaign: no profile cache" >&2; exit 2; }
  rm -f "$journal"
  stop_sim
  cp "$top/kbstate" "$top/start.state"
  cp "$cache" "$top/start.cache"
}

# The commands of the matrices: a name, whether it changes the keyboard, and its arguments.
commands=(
  "info|read|info"
  "backup|backup|backup $top/out/b.zpr"
  "restore|write|restore $top/other.zpr"
  "key set|write|key set B key:Y"
  "macro import|write|macro import $top/m.json"
  "macro library|write|macro import $top/m99.json"
  "macro delete|write|macro delete M1"
  "defaults|write|defaults --profile 1"
  "lighting set|write|lighting set --profile 1 effect=2 brightness=3"
  "profile|write|profile 2"
)

# Back to the starting state: keyboard memory, profile cache, no journal, the old backup file.
reset_state() {
  cp "$top/start.cache" "$cache"
  rm -f "$journal"
  cp "$top/other.zpr" "$top/out/b.zpr"
  start_sim "$top/start.state"
}

# Runs every command once without faults: its output, keyboard state, cache and frame count.
references() {
  local entry name kind args i=0
  for entry in "${commands[@]}"; do
    IFS='|' read -r name kind args <<<"$entry"
    reset_state
    simctl reset-stats >/dev/null
    # shellcheck disable=SC2086
    run_ctl $args
    [ "$rc" = 0 ] || { echo "fault_campaign: reference $name failed: $(cat "$top/stderr")" >&2; exit 2; }
    ref_frames[i]=$(frames)
    stop_sim
    printf '%s' "$out" >"$top/ref.$i.out"
    cp "$top/kbstate" "$top/ref.$i.state"
    cp "$cache" "$top/ref.$i.cache"
    cp "$top/out/b.zpr" "$top/ref.$i.backup"
    i=$((i + 1))
  done
}

# After a fault run of command $1 (index) with exit code rc: finish a pending write, end the
# keyboard, and count what is wrong with the keyboard, the output and the host files.
judge() {
  local i=$1 kind=$2
  count_exit "$rc" "${row}: $3" || true
  # Faults still armed are dropped first; a removal the keyboard already scheduled (it leaves once
  # its last reply is out) happens before it is plugged in again.
  simctl clear >/dev/null
  sleep 0.2
  replug
  if [ -e "$journal" ]; then
    timeout -k 5 "$limit" "$ctl" repair >/dev/null 2>"$top/repair.err"
    local repair_rc=$?
    if [ "$repair_rc" = 0 ]; then
      repaired=$((repaired + 1))
    else
      count_exit "$repair_rc" "repair after $3" || true
      damaged=$((damaged + 1)); note "repair failed ($repair_rc) after $3: $(head -c 300 "$top/repair.err")"
    fi
  fi
  # The next connection works.
  timeout -k 5 60 "$ctl" info >/dev/null 2>&1
  local next=$?
  if [ "$next" != 0 ]; then
    hangs=$((hangs + 1)); note "the next connection failed ($next) after $3"
  fi
  stop_sim
  local state_ok=0 state_start=0
  same "$top/kbstate" "$top/ref.$i.state" && state_ok=1
  same "$top/kbstate" "$top/start.state" && state_start=1
  if [ "$rc" = 0 ]; then
    if [ "$kind" = write ] && [ "$state_ok" = 0 ]; then
      if [ "$state_start" = 1 ]; then lost=$((lost + 1)); note "exit 0, change missing: $3"
      else wrong=$((wrong + 1)); note "exit 0, keyboard wrong: $3"; fi
    elif [ "$kind" != write ] && [ "$out" != "$(cat "$top/ref.$i.out")" ]; then
      wrong=$((wrong + 1)); note "exit 0, output wrong: $3"
    fi
  fi
  if [ "$state_ok" = 0 ] && [ "$state_start" = 0 ]; then
    damaged=$((damaged + 1)); note "keyboard neither old nor new (exit $rc): $3"
  fi
  if ! same "$cache" "$top/start.cache" && ! same "$cache" "$top/ref.$i.cache"; then
    damaged=$((damaged + 1)); note "profile cache neither old nor new: $3"
  fi
  if [ "$kind" = backup ]; then
    if [ "$rc" = 0 ] && ! same "$top/out/b.zpr" "$top/ref.$i.backup"; then
      wrong=$((wrong + 1)); note "exit 0, backup file wrong: $3"
    elif [ "$rc" != 0 ] && ! same "$top/out/b.zpr" "$top/other.zpr"; then
      damaged=$((damaged + 1)); note "failed backup changed the old file: $3"
    fi
  fi
  if [ "$(leftovers)" != 0 ]; then
    damaged=$((damaged + 1)); note "temporary files left: $3"
    find "$udf" "$XDG_CONFIG_HOME" "$top/out" -name '.vardex-*.tmp' -delete 2>/dev/null
  fi
  runs=$((runs + 1))
}

# The frame indexes a row visits for a command of n frames: all of them (the full run), or count
# spread over them (the quick run; "spread" samples in the full run too).
indexes() {
  local n=$1 count=$2
  if [ "$quick" = 0 ] && [ "${3:-}" != spread ]; then seq 1 "$n"; return; fi
  if [ "$n" -le "$count" ]; then seq 1 "$n"; return; fi
  [ "$count" -le 1 ] && { echo $(((n + 1) / 2)); return; }
  local k
  for k in $(seq 0 $((count - 1))); do echo $((1 + k * (n - 1) / (count - 1))); done | sort -nu
}

# --- unplug matrix -------------------------------------------------------------------------------
unplug_matrix() {
  local entry name kind args i=0 at delay
  for entry in "${commands[@]}"; do
    IFS='|' read -r name kind args <<<"$entry"
    row_begin "unplug: $name (${ref_frames[i]} frames)"
    for at in $(indexes "${ref_frames[i]}" 4); do
      reset_state
      simctl unplug-after "$at" >/dev/null
      # shellcheck disable=SC2086
      run_ctl $args
      judge "$i" "$kind" "$name, unplug after frame $at"
    done
    # Removals at random moments rather than frames.
    for _ in $(seq $((quick ? 1 : 10))); do
      reset_state
      delay=$(printf '0.%03d' $((RANDOM % 400)))
      (sleep "$delay"; simctl unplug >/dev/null) &
      # shellcheck disable=SC2086
      run_ctl $args
      wait "$!" 2>/dev/null
      judge "$i" "$kind" "$name, unplug after ${delay} s"
    done
    row_end
    i=$((i + 1))
  done
}

# --- reply faults ------------------------------------------------------------------------------
# Drops of 1..4 replies and 0xFE/0xFF statuses aimed at each frame index.
reply_faults() {
  local entry name kind args i=0 at fault
  for entry in "${commands[@]}"; do
    IFS='|' read -r name kind args <<<"$entry"
    [ "$name" = "profile" ] || [ "$name" = "lighting set" ] && { i=$((i + 1)); continue; }
    row_begin "faults: $name (drop 1..4, status fe/ff)"
    for at in $(indexes "${ref_frames[i]}" $((quick ? 2 : 5)) spread); do
      for fault in "drop 1" "drop 2" "drop 3" "drop 4" "status fe 1" "status ff 1"; do
        # The quick run: one drop and one refusal of each kind per index.
        [[ "$quick" = 1 && ("$fault" = "drop 2" || "$fault" = "drop 3" || "$fault" = "drop 4") ]] &&
          continue
        reset_state
        simctl faults-after $((at - 1)) >/dev/null
        # shellcheck disable=SC2086
        simctl $fault >/dev/null
        # shellcheck disable=SC2086
        run_ctl $args
        judge "$i" "$kind" "$name, $fault at frame $at"
      done
    done
    row_end
    i=$((i + 1))
  done
}

# Every reply late by 0..1500 ms, against the link's 300 ms read time-out.
latency_row() {
  local entry name kind args i=0 ms
  local latencies=(0 150 290 350 700 1200 1500)
  [ "$quick" = 1 ] && latencies=(0 350 1500)
  row_begin "latency: 0..1500 ms (info, profile, lighting set, key set)"
  for entry in "${commands[@]}"; do
    IFS='|' read -r name kind args <<<"$entry"
    case $name in info | profile | "lighting set" | "key set") ;; *) i=$((i + 1)); continue ;; esac
    for ms in "${latencies[@]}"; do
      # A key set of a few hundred frames at 350 ms takes minutes: the full run only.
      [ "$name" = "key set" ] && [ "$quick" = 1 ] && [ "$ms" -gt 0 ] && continue
      reset_state
      simctl latency "$ms" >/dev/null
      limit=900
      # shellcheck disable=SC2086
      run_ctl $args
      limit=120
      judge "$i" "$kind" "$name, latency $ms ms"
    done
    i=$((i + 1))
  done
  row_end
}

# --- the tray utility under Xvfb ---------------------------------------------------------------
app_pid=""
start_app() {
  "$app" >>"$top/app.log" 2>&1 &
  app_pid=$!
}
stop_app() {
  [ -n "$app_pid" ] || return 0
  timeout 20 "$app" /Kill >/dev/null 2>&1
  local _
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}
# The running utility answers a second start (its main thread is free) within 20 s.
app_answers() { timeout -k 2 20 "$app" >/dev/null 2>&1; }
app_alive() { kill -0 "$app_pid" 2>/dev/null; }
# Waits until the keyboard has answered no frame for a second (the utility's reads are over).
settle() {
  local last now _
  last=$(frames)
  for _ in $(seq 60); do
    sleep 1
    now=$(frames)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}

have_display=0
display_ready() {
  [ "$have_display" = 1 ] && return 0
  [ -x "$app" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null || return 1
  start_xvfb || return 1
  have_display=1
}

# After a cut at frame $1: the utility still runs (else it is counted and started again), answers
# a second start, and the next program connects.
after_tray_cut() {
  if ! app_alive; then
    crashes=$((crashes + 1)); note "the utility ended after a cut at frame $1"; start_app; settle
  elif ! app_answers; then
    hangs=$((hangs + 1)); note "the utility did not answer after a cut at frame $1"
  fi
  timeout -k 5 60 "$ctl" info >/dev/null 2>&1 ||
    { hangs=$((hangs + 1)); note "the next connection failed after a cut at frame $1"; }
}

# The utility's connection read-back cut by an unplug at frames of its reads.
tray_unplug() {
  display_ready || { echo "    tray rows skipped: no Xvfb, xdotool or vardex-tolmar" >>"$top/notes"; return; }
  row_begin "tray: unplug during connection read-back"
  reset_state
  start_app
  settle
  simctl unplug >/dev/null
  sleep 1.5
  simctl reset-stats >/dev/null
  simctl replug >/dev/null
  settle
  local n at
  n=$(frames)
  for at in $(indexes "$n" 4); do
    simctl unplug >/dev/null
    sleep 1.5
    simctl reset-stats >/dev/null
    simctl unplug-after "$at" >/dev/null
    simctl replug >/dev/null
    sleep 2.5
    simctl replug >/dev/null
    settle || { hangs=$((hangs + 1)); note "the utility kept reading after a cut at frame $at"; }
    after_tray_cut "$at"
    runs=$((runs + 1))
  done
  stop_app
  stop_sim
  row_end
}

app_windows() { xdotool search --all --onlyvisible --pid "$app_pid" 2>/dev/null; }
# The utility's largest visible window: the main window, not a tooltip beside it.
main_window() {
  local w
  for w in $(app_windows); do
    xdotool getwindowgeometry "$w" 2>/dev/null |
      sed -nE "s/.*Geometry: ([0-9]+)x([0-9]+).*/\1 \2 $w/p"
  done | awk '{print $1 * $2, $3}' | sort -rn | awk 'NR == 1 {print $2}'
}
# A visible window of the utility that is not among the ids in $1 (a question that opened since),
# waited for up to 10 s; prints its id.
question_window() {
  local before=" ${1//$'\n'/ } " w _
  for _ in $(seq 100); do
    for w in $(app_windows); do
      [[ "$before" != *" $w "* ]] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# Answers the question in window $1 with Yes, by its mnemonic, as a user at the keyboard would.
answer_yes() { xdotool windowfocus --sync "$1" key y 2>/dev/null; }
# Opens the main window (a second start asks the running utility to show it; the window reads
# the keyboard's active profile as it opens) and waits until the keyboard is idle again.
open_window() {
  app_answers
  wait_for_window "$app_pid" 50 >/dev/null && settle
}
# Clicks the open main window's Default button where the skin places it and answers the question
# with Yes.
press_default() {
  local rect x y w h wid before question
  rect=$(sed -n 's/^FUNC_DEFAULT=\([0-9,]*\).*/\1/p' "$bin/Skins/Main.ini" | head -n 1)
  IFS=, read -r x y w h <<<"$rect"
  wid=$(main_window)
  [ -n "$wid" ] || return 1
  before=$(app_windows)
  xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) click 1 2>/dev/null
  question=$(question_window "$before") || return 1
  answer_yes "$question"
}
# What a profile file says, key by key (a key back at its default is the same whether its record
# is zero or names the default).
file_meaning() { "$ctl" show "$1" 2>&1 | awk '$NF != "default"'; }

# The utility's own write: Default answered Yes (the current profile's key maps through its
# Apply), cut by an unplug at frames of the write. After the replug the utility asks to finish
# the write, and Yes gives the keyboard the whole Default; the keyboard and the profile cache
# hold the old state or the new one, never a mix, and never each another one.
tray_default() {
  display_ready || return
  row_begin "tray: Default cut at frames of its write"
  reset_state
  start_app
  settle
  open_window
  simctl reset-stats >/dev/null
  if ! press_default || ! settle; then
    note "Default could not be pressed"; hangs=$((hangs + 1)); stop_app; stop_sim; row_end; return
  fi
  local n at question windows
  n=$(frames)
  stop_sim
  cp "$top/kbstate" "$top/default.state"
  cp "$cache" "$top/default.cache"
  same "$top/default.state" "$top/start.state" && note "the reference Default changed nothing"
  for at in $(indexes "$n" 4); do
    reset_state
    settle
    open_window
    simctl reset-stats >/dev/null
    simctl unplug-after "$at" >/dev/null
    press_default || { hangs=$((hangs + 1)); note "Default could not be pressed (cut at $at)"; }
    sleep 1.5
    windows=$(app_windows)
    replug
    settle
    if [ -e "$journal" ]; then
      if question=$(question_window "$windows") && answer_yes "$question" && settle &&
        [ ! -e "$journal" ]; then
        repaired=$((repaired + 1))
      else
        damaged=$((damaged + 1)); note "the cut Default at frame $at was not finished"
      fi
    fi
    after_tray_cut "$at"
    settle
    stop_sim
    if same "$top/kbstate" "$top/default.state"; then
      [ "$(file_meaning "$cache")" = "$(file_meaning "$top/default.cache")" ] ||
        { damaged=$((damaged + 1)); note "keyboard new, profile cache not, cut at frame $at"; }
    elif same "$top/kbstate" "$top/start.state"; then
      [ "$(file_meaning "$cache")" = "$(file_meaning "$top/start.cache")" ] ||
        { damaged=$((damaged + 1)); note "keyboard old, profile cache not, cut at frame $at"; }
    else
      damaged=$((damaged + 1)); note "keyboard neither old nor new after a cut at frame $at"
    fi
    runs=$((runs + 1))
  done
  stop_app
  row_end
}

# --- concurrency -------------------------------------------------------------------------------
# K vardexctl processes change K different keys of profile 0 at once while a reader reads profile
# 1 (which nobody changes) and the tray utility is running; every change reported done must be on
# the keyboard and every read must equal the keyboard.
concurrency() {
  local with_app=0
  display_ready && with_app=1
  local procs rounds latency r k
  local keys=(C D E F)
  local letters=(G H I J K L M N O P Q R S T U V W X Z 1 2 3 4 5 6 7 8 9)
  local lat_choices=(0 0 100 200 400)
  [ "$quick" = 1 ] && lat_choices=(0 50 100)
  for procs in 2 4; do
    row_begin "concurrency: $procs vardexctl + reader$([ "$with_app" = 1 ] && echo " + tray"), 0..${lat_choices[-1]} ms"
    reset_state
    [ "$with_app" = 1 ] && { start_app; settle; }
    timeout 60 "$ctl" keys --json --profile 1 >"$top/profile1.ref" 2>/dev/null
    rounds=${ROUNDS:-$((quick ? 3 : 25))}
    for r in $(seq "$rounds"); do
      latency=${lat_choices[$((RANDOM % ${#lat_choices[@]}))]}
      simctl latency "$latency" >/dev/null
      local wpids=() wanted=()
      for k in $(seq 0 $((procs - 1))); do
        local letter=${letters[$(((r * procs + k) % ${#letters[@]}))]}
        wanted[k]="${keys[k]} key:$letter"
        timeout -k 5 900 "$ctl" key set "${keys[k]}" "key:$letter" >"$top/w.$k" 2>&1 &
        wpids[k]=$!
      done
      timeout -k 5 900 "$ctl" keys --json --profile 1 >"$top/reader" 2>/dev/null &
      local reader=$!
      for k in $(seq 0 $((procs - 1))); do
        wait "${wpids[k]}"
        wrc[k]=$?
        count_exit "${wrc[k]}" "key set ${wanted[k]}, latency $latency" || true
      done
      wait "$reader"
      local rrc=$?
      count_exit "$rrc" "reader, latency $latency" || true
      if [ "$rrc" = 0 ] && ! same "$top/reader" "$top/profile1.ref"; then
        wrong=$((wrong + 1)); note "a read during the writes differs from the keyboard (latency $latency)"
      fi
      simctl latency 0 >/dev/null
      local table
      table=$(timeout 60 "$ctl" keys 2>/dev/null | awk 'NR > 2 {print $1, $NF}')
      for k in $(seq 0 $((procs - 1))); do
        if [ "${wrc[k]}" = 0 ] && ! grep -qx "${wanted[k]}" <<<"$table"; then
          lost=$((lost + 1)); note "lost ${wanted[k]} (latency $latency)"
        fi
      done
      runs=$((runs + procs + 1))
    done
    if [ "$with_app" = 1 ]; then
      settle
      app_alive || { crashes=$((crashes + 1)); note "the utility ended"; }
      app_alive && ! app_answers && { hangs=$((hangs + 1)); note "the utility did not answer"; }
      stop_app
    fi
    stop_sim
    row_end
  done
}

# --- kill -9 during savers ---------------------------------------------------------------------
# Each saver is killed at a random moment of its run: its file must be the old or the new one,
# and the next program start or save into the folder leaves no temporary file.
kill_savers() {
  local kills=${KILLS:-$((quick ? 12 : 200))}
  reset_state
  row_begin "kill -9: backup file, cache + journal, rules file, keys file"
  local target old new args n delay old_kept=0 new_written=0
  # The new contents of each target, from one run to completion.
  "$ctl" backup "$top/out/new.zpr" >/dev/null 2>&1
  "$ctl" app-profile add firefox 2 >/dev/null 2>&1
  cp "$XDG_CONFIG_HOME/vardex-tolmar/app-profiles.ini" "$top/rules.new"
  "$ctl" app-profile remove firefox >/dev/null 2>&1
  cp "$XDG_CONFIG_HOME/vardex-tolmar/app-profiles.ini" "$top/rules.old"
  "$ctl" keys --json "$top/out/keys.json" >/dev/null 2>&1
  cp "$top/out/keys.json" "$top/keys.new"
  echo '{"old":true}' >"$top/keys.old"
  for n in $(seq "$kills"); do
    case $((n % 4)) in
      0) target=$top/out/b.zpr; old=$top/other.zpr; new=$top/out/new.zpr
         args="backup $target" ;;
      1) target=$cache; old=$top/start.cache; new=""
         args="key set B key:Y" ;;
      2) target=$XDG_CONFIG_HOME/vardex-tolmar/app-profiles.ini; old=$top/rules.old
         new=$top/rules.new; args="app-profile add firefox 2" ;;
      3) target=$top/out/keys.json; old=$top/keys.old; new=$top/keys.new
         args="keys --json $target" ;;
    esac
    cp "$old" "$target"
    [ $((n % 4)) = 1 ] && { stop_sim; reset_state; }
    delay=$(printf '0.%03d' $((RANDOM % 250)))
    # shellcheck disable=SC2086
    "$ctl" $args >/dev/null 2>&1 &
    local saver_pid=$!
    sleep "$delay"
    kill -9 "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
    if [ $((n % 4)) = 1 ]; then
      # The keyboard may hold part of the key set: the journal finishes it.
      if [ -e "$journal" ]; then
        if timeout -k 5 "$limit" "$ctl" repair >/dev/null 2>&1; then
          repaired=$((repaired + 1))
        else
          damaged=$((damaged + 1)); note "repair failed after a kill"
        fi
      fi
      stop_sim
      same "$top/kbstate" "$top/start.state" || same "$top/kbstate" "$top/ref.3.state" ||
        { damaged=$((damaged + 1)); note "keyboard neither old nor new after a killed key set"; }
      same "$target" "$old" || same "$target" "$top/ref.3.cache" ||
        { damaged=$((damaged + 1)); note "cache neither old nor new after a kill at $delay s"; }
      start_sim "$top/start.state"
    elif same "$target" "$old"; then
      old_kept=$((old_kept + 1))
    elif same "$target" "$new"; then
      new_written=$((new_written + 1))
    else
      damaged=$((damaged + 1)); note "$args: file neither old nor new after a kill at $delay s"
    fi
    runs=$((runs + 1))
  done
  # A program's start sweeps the user data and settings folders; a save sweeps its own folder.
  "$ctl" keys >/dev/null 2>&1
  "$ctl" backup "$top/out/sweep.zpr" >/dev/null 2>&1
  note "the backup, rules and keys files: $old_kept kills left the old file, $new_written the new one"
  local left
  left=$(leftovers)
  [ "$left" = 0 ] || { damaged=$((damaged + 1)); note "$left temporary files left after the next saves"; }
  stop_sim
  row_end
}

# The tray utility killed at a random moment of its start, while it creates its settings, window
# and user colour files and saves the profile cache from the keyboard: each file is missing (not
# written yet) or whole, and the next start leaves no temporary file.
kill_tray() {
  display_ready || return
  local kills=${TRAY_KILLS:-$((quick ? 6 : 200))} n delay file name
  local settings="$XDG_CONFIG_HOME/Plexo_J7Q.ini" window="$XDG_CONFIG_HOME/vardex-tolmar-window.ini"
  local files=("$settings" "$window" "$udf/UserDengColor_0.userd" "$udf/UserDengColor_1.userd"
    "$udf/UserDengColor_2.userd")
  fresh_home() { rm -f "${files[@]}"; cp "$top/start.cache" "$cache"; }
  row_begin "kill -9: tray utility start (settings, colours, cache)"
  reset_state
  fresh_home
  start_app
  settle
  stop_app
  mkdir -p "$top/tray.new" "$top/tray.old"
  for file in "${files[@]}"; do
    [ -f "$file" ] && cp "$file" "$top/tray.new/$(basename "$file")"
  done
  file_meaning "$cache" >"$top/tray.new/cache.meaning"
  file_meaning "$top/start.cache" >"$top/tray.old/cache.meaning"
  for n in $(seq "$kills"); do
    fresh_home
    delay=$(printf '%d.%03d' $((RANDOM % 2)) $((RANDOM % 1000)))
    start_app
    sleep "$delay"
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    for file in "${files[@]}"; do
      name=$(basename "$file")
      [ ! -e "$file" ] || same "$file" "$top/tray.new/$name" ||
        { damaged=$((damaged + 1)); note "$name neither missing nor whole after a kill at $delay s"; }
    done
    file_meaning "$cache" >"$top/cache.meaning"
    same "$top/cache.meaning" "$top/tray.old/cache.meaning" ||
      same "$top/cache.meaning" "$top/tray.new/cache.meaning" ||
      { damaged=$((damaged + 1)); note "profile cache neither old nor new after a kill at $delay s"; }
    runs=$((runs + 1))
  done
  # The next start sweeps what the killed ones left.
  start_app
  settle
  stop_app
  local left
  left=$(leftovers)
  [ "$left" = 0 ] || { damaged=$((damaged + 1)); note "$left temporary files left after the next start"; }
  stop_sim
  row_end
}

# --- soak --------------------------------------------------------------------------------------
# Connect/disconnect cycles with the tray utility running, its window open and the lighting
# preview on: its threads, descriptors and memory are sampled after every cycle.
soak() {
  display_ready || return
  local cycles=${SOAK_CYCLES:-$((quick ? 10 : 300))} c
  row_begin "soak: $cycles connect/disconnect cycles, preview on"
  reset_state
  printf '[KEYCOLOR]\r\nDengCheck=1\r\n' >"$udf/zuza.ini"
  start_app
  settle
  : >"$top/soak"
  for c in $(seq "$cycles"); do
    simctl unplug >/dev/null
    sleep 0.6
    simctl replug >/dev/null
    sleep 1.4
    app_alive || { crashes=$((crashes + 1)); note "the utility ended in cycle $c"; break; }
    # The window opens by itself only once; the instance's open request shows it again, so the
    # preview keeps running.
    app_answers || { hangs=$((hangs + 1)); note "no answer in cycle $c"; }
    awk '/^Threads:/ {t=$2} /^VmRSS:/ {r=$2} END {print t, r}' "/proc/$app_pid/status" |
      { read -r threads rss; echo "$threads $(find "/proc/$app_pid/fd" -mindepth 1 | wc -l) $rss"; } >>"$top/soak"
    runs=$((runs + 1))
  done
  stop_app
  rm -f "$udf/zuza.ini"
  stop_sim
  row_end
  if [ -s "$top/soak" ]; then
    [ -z "${SOAK_SAMPLES:-}" ] || cp "$top/soak" "$SOAK_SAMPLES"
    # Resident memory also at each tenth of the cycles: growth that stops is the allocator
    # settling, growth that goes on is a leak.
    awk '{t[NR]=$1; f[NR]=$2; r[NR]=$3; if ($1 > tm) tm=$1; if ($2 > fm) fm=$2; if ($3 > rm) rm=$3}
         END {printf "soak: threads %d/%d/%d, descriptors %d/%d/%d, RSS %.1f/%.1f/%.1f MB (first/last/max)\n",
                t[1], t[NR], tm, f[1], f[NR], fm, r[1] / 1024, r[NR] / 1024, rm / 1024
              printf "soak: RSS at each tenth of the cycles (MB):"
              for (i = 1; i <= 10; i++) printf " %.1f", r[int(NR * i / 10)] / 1024
              printf "\n"}' "$top/soak" >"$top/soak.line"
  fi
}

# --- the run ----------------------------------------------------------------------------------------
echo "fault campaign ($([ "$quick" = 1 ] && echo quick || echo full)), $(date -u '+%Y-%m-%d %H:%M UTC'), model $model" >&2
: >"$top/notes"
declare -a ref_frames wrc
prepare
references
wants unplug && unplug_matrix
wants faults && reply_faults
wants latency && latency_row
wants tray && tray_unplug
wants tray && tray_default
wants concurrency && concurrency
wants kill && kill_savers
wants kill && kill_tray
wants soak && soak

echo
echo "Fault campaign ($([ "$quick" = 1 ] && echo quick || echo full)), $(date -u '+%Y-%m-%d'), vardex-kbsim $model, ${SECONDS} s"
column -t -s '|' "$top/table"
awk -F'|' 'NR > 1 {r+=$2; w+=$3; l+=$4; c+=$5; h+=$6; d+=$7; p+=$8}
     END {printf "total: %d runs, %d wrong data with success, %d lost updates, %d crashes, %d hangs, %d damaged, %d finished by repair\n", r, w, l, c, h, d, p}' "$top/table"
[ -s "$top/soak.line" ] && cat "$top/soak.line"
if [ -s "$top/notes" ]; then
  echo "notes:"
  head -n 60 "$top/notes"
fi
[ "$total_faults" = 0 ]
