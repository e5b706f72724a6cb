#!/usr/bin/env bash
# vardexctl macro import of hostile files, and update with a stub updater, against a simulated
# keyboard. A refused file is refused before the keyboard is asked anything.
# Usage: vardexctl_import_update_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"
source "$(dirname "$0")/sim_frames.sh"

# Files that are no macro file, or break a limit: exit 3, a message naming the fault, and no
# frame at all.
steps() {  # N steps of pressing A
  local i
  printf '{"name":"long","steps":['
  for ((i = 1; i < $1; i++)); do printf '{"key":"A","action":"press","delay":10},'; done
  printf '{"key":"A","action":"press","delay":10}]}'
}
macros() {  # N macros without steps
  local i
  printf '['
  for ((i = 1; i < $1; i++)); do printf '{"name":"m%d","steps":[]},' "$i"; done
  printf '{"name":"m%d","steps":[]}]' "$1"
}
name250=$(printf 'n%.0s' $(seq 250))
while IFS='|' read -r content expected; do
  case $content in
    @steps4001) steps 4001 ;;
    @macros101) macros 101 ;;
    *) printf '%s' "${content//@name250/$name250}" ;;
  esac >"$top/bad.json"
  expect_refusal 3 macro import "$top/bad.json"
  [ "$(frames)" = 0 ] || fail "import of $content: the keyboard was asked something"
  [[ "$message" == *"$expected"* ]] || fail "import of $content: message: $message"
done <<'TABLE'
not json at all|not JSON
|not JSON
{"name":"a","steps":[]} trailing|not JSON
{"name":5,"steps":[]}|'name' must be text
{"name":"a","cycles":"2","steps":[]}|'cycles' must be a whole number
{"name":"a","cycles":2.5,"steps":[]}|'cycles' must be a whole number
{"name":"a","cycles":99999999999999999999999,"steps":[]}|cycles
{"name":"a","steps":{}}|'steps' must be a list
{"name":"a","steps":[1]}|a step must be a JSON object
{"name":"a","steps":[{"key":"A","action":"press","delay":[]}]}|macro 1, step 1: 'delay' must be
{"name":"a"}|'steps' is missing
{"steps":[]}|'name' is missing
{"name":"a","steps":[{"action":"press"}]}|'key' is missing
{"name":"a","name":"b","steps":[]}|given twice
{"name":"a","steps":[],"dealy":1}|unknown field 'dealy'
[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[|a macro must be a JSON object
@steps4001|more than 4000 steps
@macros101|more than 100 macros
[]|no macro to import
{"name":"@name250","steps":[]}|250 characters
{"name":"","steps":[]}|no name
{"name":"a\u0000b","steps":[]}|zero character
[{"name":"a","steps":[]},{"name":"a","steps":[]}]|macro 2 ('a'): its name is used twice
{"name":"a","cycles":0,"steps":[]}|cycles 0 is not 1..255
{"name":"a","cycles":256,"steps":[]}|cycles 256
{"name":"a","steps":[{"key":"Nope","action":"press"}]}|step 1: no key is named 'Nope'
{"name":"a","steps":[{"key":"Mute","action":"press"}]}|multimedia key
{"name":"a","steps":[{"key":"Double Click","action":"press"}]}|cannot play
{"name":"a","steps":[{"key":"A","action":"hold"}]}|neither press nor release
{"name":"a","steps":[{"key":"A","action":"press","delay":40010}]}|delay 40010
{"name":"a","steps":[{"key":"A","action":"press","delay":15}]}|delay 15
{"name":"a","steps":[{"key":"A","action":"press","delay":-10}]}|delay -10
TABLE
# Files that cannot be read at all.
mkfifo "$top/pipe.json"
for path in "$top/missing.json" "$top" "$top/pipe.json"; do
  expect_refusal 3 macro import "$path"
done
# A macro at the limits of a file is taken: a 249-character name, cycles 255, delay 40000.
name249=${name250:1}
printf '[{"name":"short","steps":[]},{"name":"%s","cycles":255,"steps":[%s]}]' "$name249" \
  '{"key":"A","action":"release","delay":40000}' >"$top/limits.json"
"$ctl" macro import "$top/limits.json" >/dev/null || fail "import at the limits"
[ "$("$ctl" macro list --json)" = \
  "{\"macros\":[{\"id\":1,\"name\":\"short\",\"cycles\":1,\"stepCount\":0},{\"id\":2,\"name\":\"$name249\",\"cycles\":255,\"stepCount\":1}]}" ] ||
  fail "macro list after the import at the limits: $("$ctl" macro list --json | head -c 300)"
# 4000 steps are a valid macro, but more than this keyboard's 4096 bytes of macro memory hold:
# refused after reading the keyboard, before writing.
steps 4000 >"$top/long.json"
expect_refusal 3 macro import "$top/long.json"
[[ "$message" == *"16038 bytes of macro memory; the keyboard has 4096"* ]] ||
  fail "an overflowing macro area: $message"
# More macros than a library holds, with those the keyboard has: refused before writing.
macros 100 | sed 's/"steps":\[\]/"steps":[{"key":"A","action":"press","delay":0}]/g' \
  >"$top/many.json"
expect_refusal 3 macro import "$top/many.json"
[[ "$message" == *"exceed 100"* ]] || fail "101 macros in the library: $message"

# update: PATH must be an executable file before anything is sent.
touch "$top/plain"
expect_refusal 3 update --updater "$top/absent"
expect_refusal 3 update --updater "$top/plain"
expect_refusal 3 update --updater "$top"
expect_refusal 64 update
# An installed layout: bin/vardexctl and share/vardex-tolmar; without its Package folder nothing
# is sent either.
cat >"$top/updater.sh" <<'STUB'
#!/bin/sh
echo "$# $(pwd)" >"$HOME/updater-ran"
STUB
chmod +x "$top/updater.sh"
mkdir -p "$top/inst/bin" "$top/inst/share/vardex-tolmar"
cp "$ctl" "$top/inst/bin/vardexctl"
ctl=$top/inst/bin/vardexctl expect_refusal 1 update --updater "$top/updater.sh"
[[ "$message" == *"no updater folder $top/inst/share/vardex-tolmar/Package"* ]] ||
  fail "update without a Package folder: $message"
# With it, the updater, named relative to the current folder, starts there with no arguments
# after the backup and the boot-loader frame.
mkdir "$top/inst/share/vardex-tolmar/Package"
"$sim" ctl "$top/ctl" reset-stats >/dev/null
(cd "$top" && inst/bin/vardexctl update --updater ./updater.sh --backup "$top/before.zpr" --yes) \
  >/dev/null || fail "update"
for _ in $(seq 100); do [ -f "$top/updater-ran" ] && break; sleep 0.05; done
[ "$(cat "$top/updater-ran")" = "0 $top/inst/share/vardex-tolmar/Package" ] ||
  fail "the updater ran as: $(cat "$top/updater-ran" 2>&1)"
[ "$(frame_commands | tail -1)" = ee ] || fail "the last frame was not the boot-loader frame"
[ "$("$ctl" check "$top/before.zpr")" = valid ] || fail "no valid backup before the update"
# A backup over a refused default key map read is not written, and the keyboard is not handed
# over: no boot-loader frame, no updater, exit 1.
on_bus
rm -f "$top/updater-ran"
"$sim" ctl "$top/ctl" status ff 1 >/dev/null
"$sim" ctl "$top/ctl" reset-stats >/dev/null
set +e
message=$(cd "$top" && inst/bin/vardexctl update --updater ./updater.sh --backup "$top/doubtful.zpr" --yes 2>&1 >/dev/null)
rc=$?
set -e
[ "$rc" = 1 ] && [[ "$message" == *"default key map"*"nothing was sent"* ]] ||
  fail "update over a refused default key map read: rc $rc ($message)"
[ ! -e "$top/doubtful.zpr" ] || fail "update wrote a backup without the default key map"
[ "$(frame_commands | tail -1)" != ee ] || fail "update handed the keyboard over after a failed backup"
sleep 0.2
[ ! -e "$top/updater-ran" ] || fail "update started the updater after a failed backup"
# An updater that cannot start: the boot-loader frame went out, the failure is named, exit 1.
printf '#!/nonexistent/interpreter\n' >"$top/broken.sh"
chmod +x "$top/broken.sh"
on_bus
set +e
message=$("$top/inst/bin/vardexctl" update --updater "$top/broken.sh" --yes 2>&1 >/dev/null)
rc=$?
set -e
[ "$rc" = 1 ] && [[ "$message" == *"boot loader"*"No such file or directory"* ]] ||
  fail "an updater that cannot start: rc $rc ($message)"
echo "vardexctl import and update: ok"
