#!/usr/bin/env bash
# vardexctl restore and defaults against a simulated keyboard that fails at the wrong moment: a
# refused default key map read, an unplug before the closing EndConfig, an unplug during the
# connection reads. Each must end in a message and a non-zero exit, never in "restored".
# Usage: vardexctl_fault_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"
simctl() { "$sim" ctl "$top/ctl" "$@" >/dev/null; }
# Runs vardexctl ARGS...; sets rc, out (stdout) and err (stderr).
run() {
  set +e
  out=$("$ctl" "$@" 2>"$top/err"); rc=$?
  set -e
  err=$(cat "$top/err")
}

"$ctl" backup "$top/backup.zpr" >/dev/null || fail "backup"

# A refused first frame of the default key map read: no key map is written (it would disable
# every key past the initial image), and no backup is written either (its key maps could not be
# told from the keys' own functions): exit 1 with the reason.
for command in "restore $top/backup.zpr" "defaults --profile 1" "backup $top/doubtful.zpr"; do
  simctl status ff 1
  # shellcheck disable=SC2086
  run --trace $command
  [ "$rc" = 1 ] || fail "$command after a refused default key map read: rc $rc ($out)"
  [[ "$err" == *"default key map could not be read"*"disable keys"* ]] ||
    fail "$command: no reason given: $(echo "$err" | grep -v '^[<>]')"
  if echo "$err" | grep -Eq '^> 04 .. .. 08 '; then
    fail "$command wrote key maps without the keyboard's default key map"
  fi
  [[ "$out" != *restored* && "$out" != *reset* && "$out" != *"backed up"* ]] ||
    fail "$command reported success: $out"
done
[ ! -e "$top/doubtful.zpr" ] || fail "a backup was written without the default key map"
simctl clear

# An unplug right after the last data frame: the closing EndConfig is never answered. The data
# went out, but the command line says what happened: a warning and exit 1.
simctl reset-stats
"$ctl" restore "$top/backup.zpr" >/dev/null || fail "restore"
total=$(frames)
simctl reset-stats
simctl unplug-after $((total - 1))
run restore "$top/backup.zpr"
[ "$(frames)" = $((total - 1)) ] || fail "the unplug came at frame $(frames), not $((total - 1))"
[ "$rc" = 1 ] || fail "restore without EndConfig: rc $rc ($out)"
[[ "$err" == *warning*EndConfig* ]] || fail "restore without EndConfig: message: $err"
[[ "$out" != *restored* ]] || fail "restore without EndConfig said: $out"
simctl replug
on_bus

# An unplug during the connection reads (inside the default key map read): the keyboard left,
# exit 2, and no word about macros.
simctl unplug-after 3
run restore "$top/backup.zpr"
[ "$rc" = 2 ] || fail "restore with an unplug during the connection reads: rc $rc ($err)"
[[ "$err" == *"went away"* && "$err" != *acro* ]] ||
  fail "restore with an unplug during the connection reads: message: $err"
simctl replug
simctl clear
echo "vardexctl fault commands: ok"
