#!/usr/bin/env bash
# vardexctl devices, info and --trace against simulated keyboards on a temporary virtual HID bus,
# and the exit codes without a keyboard and when the keyboard vanishes mid-command.
# Usage: vardexctl_link_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
ctl=$1
sim=$2
bus=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$bus"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export VARDEX_VHID_DIR=$bus

# No keyboard: devices lists nothing and succeeds, info says so and exits 2.
[ -z "$("$ctl" devices)" ] || fail "devices on an empty bus"
set +e
message=$("$ctl" info 2>&1 >/dev/null); rc=$?
set -e
[ "$rc" = 2 ] || fail "info without keyboard: rc $rc"
[ -n "$message" ] || fail "info without keyboard: no message"

"$sim" --bus "$bus" --model 320f:5000 --control "$bus/ctl" &
sim_pid=$!
for _ in $(seq 100); do
  [ -S "$bus/ctl" ] && compgen -G "$bus/*if1.sock" >/dev/null && break
  sleep 0.05
done

devices=$("$ctl" devices)
[ "$(echo "$devices" | wc -l)" = 3 ] || fail "devices: $devices"
echo "$devices" | grep -q 'vid_320f&pid_5000&mi_01&col02 320f:5000 ff1c:0092$' \
  || fail "command interface line: $devices"
echo "$devices" | grep -q ' 320f:5000 000c:0001$' || fail "consumer interface line"

got=$("$ctl" info --json)
[[ $got == *'{"number":5,"name":"Breathing"}'* ]] || fail "info --json names no effect: $got"
got=$(sed -E 's/\{"number":([0-9]+),"name":"[^"]*"\}/\1/g' <<<"$got")
[ "$got" = '{"vid":"320f","pid":"5000","keys":128,"active_profile":0,"macro_capacity":4096,"effects":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,17,18,20]}' ] \
  || fail "info --json: $got"
"$ctl" info | grep -q '^keys: *128$' || fail "info text"

# --trace: every report written and read, as two-digit hex, one report per line.
trace=$("$ctl" --trace info 2>&1 >/dev/null)
echo "$trace" | grep -Eq '^> 04 [0-9a-f]{2} [0-9a-f]{2} 03 2c( [0-9a-f]{2}){59}$' \
  || fail "trace of the device block request: $trace"
echo "$trace" | grep -Eq '^< 04( [0-9a-f]{2}){63}$' || fail "trace of a reply"
[ -z "$(echo "$trace" | grep -Ev '^[<>] ')" ] || fail "trace has other lines"

# The keyboard goes away in the middle of the connection read-back: exit 1 naming the result.
"$sim" ctl "$bus/ctl" unplug-after 3 >/dev/null
set +e
message=$("$ctl" info 2>&1 >/dev/null); rc=$?
set -e
[ "$rc" = 1 ] || fail "vanishing keyboard: rc $rc ($message)"
[[ "$message" == *"result"* ]] || fail "vanishing keyboard message: $message"
# Two programs on one keyboard at once (the keyboard answers every connection with every reply):
# each gets only its own replies, so every backup equals the one taken alone.
"$sim" ctl "$bus/ctl" clear >/dev/null
"$sim" ctl "$bus/ctl" replug >/dev/null
for _ in $(seq 100); do compgen -G "$bus/*if1.sock" >/dev/null && break; sleep 0.05; done
"$ctl" backup "$bus/alone.zpr" >/dev/null || fail "backup alone"
hammer() {
  local end=$((SECONDS + 3)) n=0
  while [ $SECONDS -lt $end ]; do
    "$ctl" backup "$bus/$1.zpr" >/dev/null 2>&1 || { echo "backup $1 failed"; return 1; }
    cmp -s "$bus/$1.zpr" "$bus/alone.zpr" || { echo "backup $1 differs"; return 1; }
    n=$((n + 1))
  done
  echo "$n"
}
hammer a >"$bus/a.out" & a_pid=$!
hammer b >"$bus/b.out" & b_pid=$!
wait "$a_pid" && wait "$b_pid" || fail "two programs: $(cat "$bus/a.out" "$bus/b.out")"
rm -f "$bus"/*.zpr "$bus"/*.out

# A simulator that is told to end (SIGTERM, SIGINT), even in the middle of an exchange, takes both
# files of every interface off the bus.
for signal in TERM INT; do
  "$sim" ctl "$bus/ctl" clear >/dev/null
  kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
  "$sim" --bus "$bus" --model 320f:5000 --latency 200 --control "$bus/ctl" &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -S "$bus/ctl" ] && compgen -G "$bus/*if1.sock" >/dev/null && break
    sleep 0.05
  done
  "$ctl" info >/dev/null 2>&1 &
  ctl_pid=$!
  sleep 0.3
  kill -"$signal" "$sim_pid"
  wait "$sim_pid" || fail "SIG$signal: exit code $?"
  sim_pid=
  wait "$ctl_pid" 2>/dev/null || true
  left=$(ls -A "$bus")
  [ -z "$left" ] || fail "SIG$signal left on the bus: $left"
  "$sim" --bus "$bus" --model 320f:5000 --control "$bus/ctl" &
  sim_pid=$!
  for _ in $(seq 100); do [ -S "$bus/ctl" ] && break; sleep 0.05; done
done
echo "vardexctl link commands: ok"
