#!/usr/bin/env bash
# The command line's contracts, one row each (fields split by '^'): the exit code a command line
# must end with, a line it must print (on stdout or stderr; empty: nothing to look for), against
# a simulated 0C45:5004 keyboard. Arguments are split as the shell splits them ($top is the test's folder); a
# row may feed a file to standard input (STDIN) and set variables before the command (VAR=value).
# Rows run in order and some build on earlier ones (a key set, then a backup that shows it).
# Usage: vardexctl_cli_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"

"$ctl" backup "$top/backup.zpr" >/dev/null || fail "backup"
mkdir -p "$top/empty"
printf '#!/bin/sh\n' >"$top/updater.sh"
chmod +x "$top/updater.sh"
denied() { chmod "$1" "$top"/bus/*if1.sock; }  # the command interface's permission bits

row=0
while IFS='^' read -r code line stdin args; do
  [[ -z $code || $code == \#* ]] && continue
  row=$((row + 1))
  case $args in
    '@deny '*) denied 000; args=${args#@deny } ;;
    '@allow '*) denied 666; args=${args#@allow } ;;
  esac
  eval "words=($args)"
  stdin=${stdin:-/dev/null}
  stdin=${stdin//\$top/$top}
  line=${line//\$top/$top}
  assignments=()
  while [[ ${words[0]:-} == *=* && ${words[0]} != -* ]]; do
    assignments+=("${words[0]}")
    words=("${words[@]:1}")
  done
  set +e
  out=$(env "${assignments[@]}" "$ctl" "${words[@]}" <"$stdin" 2>&1)
  rc=$?
  set -e
  [ "$rc" = "$code" ] || fail "row $row: vardexctl $args: exit $rc, not $code: $out"
  if [ -n "$line" ]; then
    grep -qF -- "$line" <<<"$out" ||
      fail "row $row: vardexctl $args: no line '$line' in: $out"
  fi
  # Every message of a failure goes to stderr, so stdout carries only results (devices lists the
  # interfaces it found before it says that one may not be opened).
  if [ "$rc" != 0 ] && [ "${words[0]}" != devices ]; then
    stdout=$(env "${assignments[@]}" "$ctl" "${words[@]}" <"$stdin" 2>/dev/null) ||
      true
    [[ -z $stdout || $stdout == '{'* ]] ||
      fail "row $row: vardexctl $args: a failure printed on stdout: $stdout"
  fi
done <<'TABLE'
# 1. Arguments: mistakes are usage errors (64) with a one-line hint; "--" ends options.
64^unknown option '--jsno'; did you mean '--json'?^^--jsno info
64^unknown option '--bogus'^^--bogus info
64^info takes no further argument 'extra' (see 'vardexctl help info')^^info extra
64^macro needs a sub-command: list, show, export, import, delete^^macro
64^unknown macro sub-command 'shwo'^^macro shwo x
64^unknown command 'inof'; did you mean 'info'?^^inof
64^backup needs FILE|-^^backup
64^--profile takes 0, 1 or 2^^keys --profile 7
64^a command is needed^^--json
0^valid^^check -- $top/backup.zpr
# 2. Help per command, from one table.
0^usage: vardexctl [OPTIONS] key set [--from FILE|-] KEY ACTION [KEY ACTION...]^^help key set
0^usage: vardexctl [OPTIONS] key set^^key set --help
0^usage: vardexctl [OPTIONS] macro import FILE|-^^macro import --help
0^  list     the keyboard's macros^^help macro
0^KIND: keys, media, functions, effects, mouse^^names --help
0^example:^^backup --help
64^no command is named 'frob'^^help frob
# 3. "-" is standard input or output.
0^valid^$top/backup.zpr^check -
0^records:^$top/backup.zpr^show -
3^standard input: not a valid profile file^/etc/passwd^restore -
0^^^backup $top/copy.zpr
0^^^keys --json $top/keys.json
0^{"profile":0,"keys":[^^keys --json -
# 4. Linux key names, case-insensitive, with the nearest names for a mistake.
0^profile 0: A = key:Escape^^key set KEY_A key:Escape
0^profile 0: Caps Lock = key:super_l^^key set capslock key:super_l
0^profile 0: Left Win = default^^key set Super default
0^profile 0: Delete = key:PgUp^^key set del key:PgUp
0^profile 0: KEY_B = default^^--names evdev key set b default
0^0x01e SingleKey    KEY_ESC^^keys --names evdev
3^no key is named 'Escpae' (nearest: Escape^^key set Escpae default
3^no key is named 'KEY_LEFTMTEA' (nearest: KEY_LEFTMETA^^key set KEY_LEFTMTEA default
# 5. Names of every kind, also as JSON.
0^7   Mute              KEY_MUTE XF86AudioMute^^names media
0^{"media":[{"value":0,"name":"Media Player","evdev":"KEY_MEDIA","usage":"0x0183"}^^--json names media
0^11  Report rate^^names functions
0^5   Breathing^^names effects
0^mouse:wheel-down  Wheel Down^^names mouse
0^0x15b  Left Win            KEY_LEFTMETA Super_L Super LSuper Meta LWin Windows^^names keys
64^names takes keys, media, functions, effects or mouse, not 'colours'^^names colours
# 6. Effects by name, and only those the keyboard lists.
0^^^lighting set effect=breathing
0^effect        5 (Breathing)^^lighting
0^^^lighting set effect=Rainbow-Sweep --profile 1
3^this keyboard does not offer effect 16; it offers 1 Wave, 2 Spiral^^lighting set effect=16
3^does not offer effect 19^^lighting set effect=music-rhythm
64^effect: 'blinky' is no effect^^lighting set effect=blinky
0^, 5 Breathing,^^info
0^"effects":[{"number":1,"name":"Wave"}^^info --json
# 7. show names keys and actions as keys does.
0^^^key set A key:B
0^^^backup $top/named.zpr
0^SingleKey    B                    key:B^^show $top/named.zpr
0^"key":"A","kind":"SingleKey","action":"B","set":"key:B"^^show --json $top/named.zpr
# 8. Honest exit codes, errors on stderr.
3^not a valid profile file^^restore /etc/passwd
3^not a valid profile file^^show /etc/passwd
3^/nonexistent: does not exist^^check /nonexistent
3^/nonexistent: cannot be opened^^show /nonexistent
2^no Vardex Tolmar keyboard found^^VARDEX_VHID_DIR=$top/empty info
2^no Vardex Tolmar keyboard found^^VARDEX_VHID_DIR=$top/empty backup $top/x.zpr
0^^^VARDEX_VHID_DIR=$top/empty devices
# 9. JSON everywhere, and keys --json feeding key set.
0^{"devices":[{"path":^^devices --json
0^"vid":"0c45","pid":"5004","usage_page":"ff1c","usage":"0092","permission":true}^^devices --json
0^{"file":"$top/backup.zpr","valid":true}^^check --json $top/backup.zpr
3^{"file":"/etc/passwd","valid":false,"error":^^check --json /etc/passwd
0^profile 0: A = default^^key set --from $top/keys.json
0^{"profile":1,"changed":[{"key":"A","set":"default"}^$top/keys.json^--json key set --from - --profile 1
3^not the JSON of 'vardexctl keys --json'^$top/backup.zpr^key set --from -
64^key set takes --from FILE or KEY ACTION pairs, not both^^key set --from $top/keys.json A default
0^{"written":"$top/json.zpr"}^^--json backup $top/json.zpr
# 10. update asks on a terminal and needs --yes otherwise; the file is checked first.
64^confirm with --yes when standard input is not a terminal^^update --updater $top/updater.sh
3^no such file; nothing was sent^^update --updater $top/absent --yes
# 11. Found, but no permission: exit 4 with the rule and the reload command, everywhere.
4^found, but no permission^^@deny devices
4^(found, but no permission: see the udev rule)^^devices
4^udevadm control --reload-rules^^info
4^found, but no permission^^key set A default
4^found, but no permission^^backup $top/denied.zpr
4^[device]^^--verbose info
0^model:          0c45:5004^^@allow info
TABLE
[ ! -e "$top/denied.zpr" ] || fail "a backup was written without permission"
# The keys --json of the start fed back: the keyboard holds what it held then.
"$ctl" key set --from "$top/keys.json" >/dev/null
"$ctl" keys --json "$top/restored.json"
cmp -s "$top/keys.json" "$top/restored.json" || fail "key set --from did not give back keys.json"
echo "vardexctl command line: $row rows ok"
