#!/usr/bin/env bash
# vardexctl repair: a macro delete cut short by an unplug inside its key maps leaves a journal;
# every command then says so, the commands that would write on top of it refuse, and repair
# gives the keyboard the state the complete delete gives it, byte for byte in its state file. A
# damaged journal is reported and discarded on request. A lighting change of several fields cut
# at any frame leaves all of them or none.
# Usage: vardexctl_repair_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"
simctl() { "$sim" ctl "$top/ctl" "$@" >/dev/null; }
run() {
  set +e
  out=$("$ctl" "$@" 2>"$top/err"); rc=$?
  set -e
  err=$(cat "$top/err")
}
journal="$XDG_DATA_HOME/Vardex Tolmar/\$Profile0.journal"
# Starts the keyboard again from the memory in state file $1.
restart_sim() {
  kill "$sim_pid"
  wait "$sim_pid" || true
  cp "$1" "$top/kbstate"
  "$sim" --bus "$top/bus" --model 0c45:5004 --control "$top/ctl" --state "$top/kbstate" &
  sim_pid=$!
  on_bus
}

echo '[{"name":"first","cycles":1,"steps":[{"key":"H","action":"press","delay":20}]}]' \
  >"$top/m.json"
"$ctl" macro import "$top/m.json" >/dev/null || fail "macro import"
"$ctl" key set G2 macro:first >/dev/null || fail "key set"
"$ctl" key set --profile 1 A macro:first >/dev/null || fail "key set profile 1"
cp "$top/kbstate" "$top/start"

simctl reset-stats
"$ctl" macro delete first >/dev/null || fail "complete macro delete"
total=$(frames)
cp "$top/kbstate" "$top/intended"
[ -e "$journal" ] && fail "a complete write left its journal"

restart_sim "$top/start"
simctl unplug-after $((total - 20))
run macro delete first
[ "$rc" != 0 ] || fail "a cut macro delete exited 0"
[[ "$err" == *"cut short"*"vardexctl repair"* ]] || fail "no word of the cut write: $err"
[ -e "$journal" ] || fail "no journal after a cut write"
cmp -s "$top/kbstate" "$top/intended" && fail "the cut came too late to cut anything"
simctl replug
on_bus

run info
[ "$rc" = 0 ] || fail "info with a pending write: rc $rc"
[[ "$err" == *"interrupted configuration write is pending"* ]] || fail "info said nothing: $err"
for command in "key set A key:B" "macro delete first" "defaults"; do
  # shellcheck disable=SC2086
  run $command
  [ "$rc" = 1 ] || fail "$command with a pending write: rc $rc"
  [[ "$err" == *"vardexctl repair"*"nothing was written"* ]] || fail "$command: $err"
done

run --json repair
[ "$rc" = 0 ] || fail "repair: rc $rc ($err)"
[ "$out" = '{"pending":true,"finished":true,"profiles":[0,1,2]}' ] || fail "repair said: $out"
cmp -s "$top/kbstate" "$top/intended" || fail "the repaired keyboard differs from a complete write"
[ ! -e "$journal" ] || fail "the journal stayed after repair"
run repair
[[ "$rc" = 0 && "$out" = "no interrupted write is pending" ]] || fail "second repair: $rc $out"
[ -z "$err" ] || fail "a command without a pending write noted: $err"

echo "not a journal" >"$journal"
run info
[[ "$rc" = 0 && "$err" == *"is damaged and was ignored"* ]] || fail "damaged journal: $rc $err"
run repair
[ "$rc" = 3 ] || fail "repair of a damaged journal: rc $rc"
run repair --discard
[[ "$rc" = 0 && ! -e "$journal" ]] || fail "repair --discard: rc $rc"
# Two fields of a lighting record: one write, so no cut leaves one of them without the other.
cp "$top/kbstate" "$top/start"
simctl reset-stats
"$ctl" lighting set --profile 1 effect=2 brightness=3 >/dev/null || fail "lighting set"
total=$(frames)
cp "$top/kbstate" "$top/intended"
for cut in $(seq 1 $((total - 1))); do
  restart_sim "$top/start"
  simctl unplug-after "$cut"
  run lighting set --profile 1 effect=2 brightness=3
  cmp -s "$top/kbstate" "$top/start" || cmp -s "$top/kbstate" "$top/intended" ||
    fail "lighting set cut after frame $cut left part of the change"
done
echo "vardexctl repair: ok"
