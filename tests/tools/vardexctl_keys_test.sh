#!/usr/bin/env bash
# vardexctl keys, key set and macro list/show/import/export/delete against a simulated keyboard
# whose memory is checked byte for byte in its state file.
# Usage: vardexctl_keys_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"
source "$(dirname "$0")/sim_frames.sh"

# The state file of a 126-key keyboard: 16-byte header, device block (44), lighting records
# (126), then the key maps of profiles 0..2, 378 bytes each.
keymaps=186
entry() {  # PROFILE INDEX -> "02 02 04"
  od -An -tx1 -v -j $((keymaps + $1 * 378 + $2 * 3)) -N3 "$top/kbstate" | xargs
}

# The first write creates the state file; profile 0 still holds the factory key map, in which
# each key is found by its factory entry.
"$ctl" key set --profile 2 A default >/dev/null || fail "first key set"
declare -A at
# shellcheck disable=SC2207
factory=($(od -An -tx1 -v -j "$keymaps" -N 378 "$top/kbstate"))
while read -r name bytes; do
  for i in $(seq 0 125); do
    if [ "${factory[*]:$((i * 3)):3}" = "$bytes" ]; then at[$name]=$i; break; fi
  done
  [ -n "${at[$name]:-}" ] || fail "no factory entry $bytes for $name"
done <<'TABLE'
A 02 02 04
B 02 02 05
C 02 02 06
D 02 02 07
E 02 02 08
F 02 02 09
G 02 02 0a
H 02 02 0b
I 02 02 0c
J 02 02 0d
Caps 02 02 39
G1 06 a2 01
TABLE

# Import -> export gives the file back (the export form is compact, fields in this order).
macros='[{"name":"first","cycles":3,"steps":[{"key":"Left Ctrl","action":"press","delay":0},{"key":"C","action":"press","delay":50},{"key":"C","action":"release","delay":40000},{"key":"Left Ctrl","action":"release","delay":10}]},{"name":"second","cycles":1,"steps":[{"key":"Wheel Down","action":"press","delay":20},{"key":"Right Button","action":"release","delay":0}]}]'
echo "$macros" >"$top/macros.json"
"$ctl" macro import "$top/macros.json" >/dev/null || fail "macro import"
[ "$("$ctl" macro export --all)" = "$macros" ] || fail "export --all: $("$ctl" macro export --all)"

# Every action kind, in one write, against the bytes the keyboard stores.
"$ctl" key set A key:B "caps lock" key:ctrl C disabled D stop-macro E mouse:left \
  F mouse:wheel-down G media:Mute H function:3 I macro:second J key:J G1 key:A >/dev/null ||
  fail "key set of every kind"
while read -r name bytes; do
  [ "$(entry 0 "${at[$name]}")" = "$bytes" ] || fail "$name: $(entry 0 "${at[$name]}") != $bytes"
done <<'TABLE'
A 02 02 05
Caps 02 01 01
C 00 00 00
D 05 02 00
E 01 01 01
F 01 05 ff
G 03 e2 00
H 05 05 02
I 05 01 01
J 02 02 0d
G1 02 02 04
TABLE
# The macro a key plays comes back unchanged, cycles included.
[ "$("$ctl" macro export second)" = "$(echo "$macros" | sed -E 's/^\[.*\},(\{"name":"second".*)\]$/\1/')" ] ||
  fail "export after key set: $("$ctl" macro export second)"

# keys --json round trip: every key named as printed, with its "set" as the action, given to key
# set on another profile reproduces the listing of every kind.
"$ctl" key set J macro:first >/dev/null || fail "key set of a macro with cycles"
"$ctl" keys --json >"$top/keys0.json"
for kind in Default Disabled SingleKey Macro StopMacro Multimedia FunctionKey; do
  grep -q "\"kind\":\"$kind\"" "$top/keys0.json" || fail "keys --json shows no $kind"
done
grep -q '"key":"J","id":"0x024","kind":"Macro","action":"first","set":"macro:first\*3"' \
  "$top/keys0.json" || fail "keys --json: J: $(grep -o '"key":"J"[^}]*' "$top/keys0.json")"
args=()
while IFS=$'\t' read -r key set; do
  args+=("${key//\\\\/\\}" "${set//\\\\/\\}")  # JSON's \\ is one backslash
done < <(grep -o '"key":"[^"]*","id":"[^"]*","kind":"[^"]*","action":"[^"]*","set":"[^"]*"' \
  "$top/keys0.json" | sed -E 's/"key":"([^"]*)".*"set":"(.*)"$/\1\t\2/')
[ "${#args[@]}" -gt 200 ] || fail "keys --json listed only $((${#args[@]} / 2)) keys"
"$ctl" key set --profile 1 "${args[@]}" >/dev/null || fail "key set from keys --json"
[ "$("$ctl" keys --json --profile 1 | sed 's/"profile":1/"profile":0/')" = "$(cat "$top/keys0.json")" ] ||
  fail "keys --json of profile 1 differs from the listing it was set from"

# Deleting a macro in use: its keys return to their own function in every profile, and the
# macro after it, now first, is played by number 0 everywhere.
"$ctl" key set --profile 2 J macro:first >/dev/null || fail "key set on profile 2"
out=$("$ctl" macro delete first) || fail "macro delete"
[[ "$out" == *"3 keys returned to default"* ]] || fail "macro delete said: $out"
for p in 0 1 2; do
  [ "$(entry "$p" "${at[J]}")" = "02 02 0d" ] || fail "J in profile $p: $(entry "$p" "${at[J]}")"
done
for p in 0 1; do
  [ "$(entry "$p" "${at[I]}")" = "05 01 00" ] || fail "I in profile $p: $(entry "$p" "${at[I]}")"
done
# (The listing is taken whole first: grep -q ending the pipe early would fail it under pipefail.)
listing=$("$ctl" keys)
grep -Eq '^J +0x024 Default' <<<"$listing" || fail "keys does not show J as Default"
[ "$("$ctl" macro list --json)" = '{"macros":[{"id":1,"name":"second","cycles":1,"stepCount":2}]}' ] ||
  fail "macro list --json: $("$ctl" macro list --json)"

# With a profile cache (a restore makes one), key set saves it as Apply does.
"$ctl" backup "$top/all.zpr" >/dev/null && "$ctl" restore "$top/all.zpr" >/dev/null ||
  fail "backup and restore"
"$ctl" key set K key:L >/dev/null || fail "key set with a profile cache"
cache=$("$ctl" show --json "$top/data/Vardex Tolmar/\$Profile0")
[[ "$cache" == *'{"profile":0,"row":37,"key":"K","kind":"SingleKey","action":"L","set":"key:L","extra":0,"value":38,"text":null}'* ]] ||
  fail "the profile cache does not hold K = key:L"

# Refusals: a message, exit 3 (64 for usage), and not one write in the frame log.
while IFS='|' read -r want args; do
  eval "set -- $args"
  expect_refusal "$want" "$@"
done <<'TABLE'
3|key set Nope default
3|key set A key:Nope
3|key set A frobnicate
3|key set A key:Mute
3|key set A key:Power
3|key set Power key:A
3|key set A function:12
3|key set A 'macro:second*256'
3|key set A macro:missing
3|key set A default a disabled
3|key set A macro:second*2 B macro:second*3
3|macro delete missing
3|macro show missing
64|key set A
64|macro import
TABLE
echo "vardexctl keys and macros: ok"
