#!/usr/bin/env bash
# vardexctl profile, lighting, lighting set, rate and keycolour against a simulated keyboard on a
# temporary virtual HID bus. Usage: vardexctl_commands_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
ctl=$1
sim=$2
bus=$(mktemp -d)
empty=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$bus" "$empty"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$sim" --bus "$bus" --model 320f:5000 &
sim_pid=$!
for _ in $(seq 100); do
  compgen -G "$bus/*.sock" >/dev/null && break
  sleep 0.05
done
export VARDEX_VHID_DIR=$bus

record='{"effect":1,"brightness":4,"speed":2,"direction":0,"multicolour":255,"colour":"#ffffff","rate":0,"option":0,"multicolour2":0,"trigger":0,"colour2":"#000000","colour2multi":0,"colour3":"#000000","colour3multi":0}'
want="{\"profiles\":[$record,$record,$record]}"
got=$("$ctl" --json lighting)
[ "$got" = "$want" ] || fail "lighting --json: $got"

# Fields of one profile: the records are read, then the bytes from the first field to the end of
# the last go out in one write (brightness at 43 to the colour's end at 50 of profile 1), so no cut
# leaves some of them written.
trace=$("$ctl" --trace lighting set --profile 1 brightness=5 colour=#FF8000 direction=255 2>&1)
commands=$(echo "$trace" | awk '/^>/ {print $5}' | tr '\n' ' ')
[[ "$commands" == *"03 01 05 05 05 02 01 06 02 " ]] || fail "lighting set frames: $commands"
echo "$trace" | grep -q '^> 04 .. .. 06 07 2b 00 00 05 02 ff ff ff 80 00' ||
  fail "brightness to colour of profile 1 at 43: $(echo "$trace" | grep '^> 04 .. .. 06')"
got=$("$ctl" --json lighting)
[[ "$got" == *'{"effect":1,"brightness":5,"speed":2,"direction":255,"multicolour":255,"colour":"#ff8000",'* ]] \
  || fail "profile 1 after set: $got"

# A value out of range names the field and its range and writes nothing.
before=$("$ctl" --json lighting)
set +e
message=$("$ctl" lighting set effect=3 brightness=9 2>&1)
rc=$?
set -e
[ "$rc" = 64 ] || fail "out-of-range rc $rc"
[[ "$message" == *"brightness"*"0..5"* ]] || fail "out-of-range message: $message"
[ "$("$ctl" --json lighting)" = "$before" ] || fail "a refused set wrote something"

"$ctl" rate 3 --profile 2
[[ "$("$ctl" --json lighting)" == *'"rate":3,'*'"rate":0,'* ]] && fail "rate went to profile 0"
[[ "$("$ctl" --json lighting)" == *'"colour3multi":0}]}' ]] || fail "json end"
[[ "$("$ctl" --json lighting | sed 's/},{/}\n{/g' | sed -n 3p)" == *'"rate":3,'* ]] \
  || fail "rate of profile 2"

[ "$("$ctl" profile)" = "0" ] || fail "profile"
"$ctl" profile 2 >/dev/null
[ "$("$ctl" --json profile)" = '{"active_profile":2}' ] || fail "profile after select"

trace=$("$ctl" --trace keycolour 37 '#ff0000' --profile 1 2>&1)
echo "$trace" | grep -q '^> 04 .. .. 11 03 6f 02 00 ff 00 00' || fail "keycolour frame: $trace"

set +e
VARDEX_VHID_DIR=$empty "$ctl" lighting 2>/dev/null
rc=$?
set -e
[ "$rc" = 2 ] || fail "no keyboard rc $rc"
echo "vardexctl commands: ok"
