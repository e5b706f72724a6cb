#!/usr/bin/env bash
# vardexctl app-profile edits the application profiles file: rules added, moved, removed, the
# fallback and the switch, listed as text and JSON; bad input and a damaged file change nothing.
# Usage: vardexctl_app_profile_test.sh VARDEXCTL
set -euo pipefail
ctl=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$home/run"
file=$home/vardex-tolmar/app-profiles.ini
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_code() {  # CODE COMMAND...
  local want=$1
  shift
  set +e
  "$@" >/dev/null 2>&1
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "$* ended with $got, not $want"
}

"$ctl" app-profile add firefox 2
"$ctl" app-profile add steam 3 "Big Picture"
"$ctl" app-profile add Code 1
"$ctl" app-profile move 3 up
"$ctl" app-profile move 1 3
"$ctl" app-profile fallback 1
"$ctl" app-profile on
"$ctl" app-profile remove STEAM
json=$("$ctl" --json app-profile list)
want='{"enabled":true,"fallback":1,"rules":[{"application":"Code","profile":1,"title":""},{"application":"firefox","profile":2,"title":""}]}'
[ "$(tr -d ' \n' <<<"$json")" = "$want" ] || fail "list --json gave $json"
"$ctl" app-profile list | grep -qx "1. Code -> profile 1" || fail "the text list"

before=$(cat "$file")
expect_code 64 "$ctl" app-profile add x 4
expect_code 64 "$ctl" app-profile frobnicate
expect_code 3 "$ctl" app-profile remove 9
expect_code 3 "$ctl" app-profile add "$(printf 'a\tb')" 1
[ "$(cat "$file")" = "$before" ] || fail "a refused edit changed the file"

printf '[application-profiles]\nversion = 7\n' >"$file"
expect_code 3 "$ctl" app-profile list
expect_code 3 "$ctl" app-profile on
[ "$(cat "$file")" = "$(printf '[application-profiles]\nversion = 7')" ] ||
  fail "a damaged file was written over"
echo "vardexctl app-profile: ok"
