#!/usr/bin/env bash
# Several vardexctl processes on one simulated keyboard at once: a key set on a keyboard whose
# every reply is late while another program reads the lighting in a loop (each program receives
# a copy of the other's replies), and four key sets on different keys at once. Every change
# reported done must be on the keyboard, and nothing else may change.
# Usage: vardexctl_concurrency_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"
simctl() { "$sim" ctl "$top/ctl" "$@" >/dev/null; }
# "NAME SET" for every key of profile 0, as vardexctl keys prints them.
key_table() { "$ctl" keys | awk 'NR > 2 {print $1, $NF}'; }

before=$(key_table)
[ "$(echo "$before" | grep -c ' default$')" -gt 100 ] || fail "unexpected key table: $before"

# Late replies and a second program: 350 ms against the 300 ms read time-out, so every answer
# arrives during a later read, and the lighting loop's answers arrive during the key set's.
simctl latency 350
touch "$top/looping"
(
  while [ -f "$top/looping" ]; do "$ctl" --json lighting >/dev/null 2>&1 || true; done
) &
loop_pid=$!
set +e
"$ctl" key set B key:Y >"$top/out" 2>"$top/err"
rc=$?
set -e
rm -f "$top/looping"
wait "$loop_pid"
simctl latency 0
[ "$rc" = 0 ] || fail "key set with late replies and a second program: rc $rc ($(cat "$top/err"))"
expected=$(echo "$before" | sed 's/^B default$/B key:Y/')
after=$(key_table)
[ "$after" = "$expected" ] ||
  fail "key set with late replies changed other keys: $(diff <(echo "$expected") <(echo "$after"))"

# Four programs change four keys at once, three times over: none is lost.
letters=(G H I J K L M N O P Q R)
for round in 0 1 2; do
  pids=()
  wanted=()
  for i in 0 1 2 3; do
    key=$(echo C D E F | cut -d' ' -f$((i + 1)))
    wanted+=("$key key:${letters[round * 4 + i]}")
    "$ctl" key set "$key" "key:${letters[round * 4 + i]}" >"$top/out.$i" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fail "a concurrent key set failed: $(cat "$top"/out.*)"
  done
  after=$(key_table)
  for line in "${wanted[@]}"; do
    echo "$after" | grep -qx "$line" || fail "round $round: lost $line"
  done
done
echo "vardexctl concurrency: ok"
