#!/usr/bin/env bash
# vardexctl backup, check, show, restore and defaults against a simulated keyboard on a temporary
# virtual HID bus, with settings and the profile cache in a temporary home.
# Usage: vardexctl_profile_test.sh VARDEXCTL VARDEX_KBSIM
set -euo pipefail
source "$(dirname "$0")/sim_home.sh"

"$ctl" backup "$top/backup.zpr" >/dev/null || fail "backup"
[ "$("$ctl" check "$top/backup.zpr")" = valid ] || fail "check of the backup"
json=$("$ctl" show --json "$top/backup.zpr")
[[ "$json" == '{"records":['*'],"macros":[]}' ]] || fail "show --json: ${json:0:200}"

# A damaged file is refused with a message and exit 3, and restoring it sends nothing.
head -c 1000 "$top/backup.zpr" >"$top/short.zpr"
set +e
"$ctl" check "$top/short.zpr" >/dev/null 2>&1; rc=$?
before=$(frames)
message=$("$ctl" restore "$top/short.zpr" 2>&1); rc2=$?
set -e
[ "$rc" = 3 ] || fail "check of a damaged file: rc $rc"
[ "$rc2" = 3 ] && [ -n "$message" ] || fail "restore of a damaged file: rc $rc2"
[ "$(frames)" = "$before" ] || fail "a refused restore talked to the keyboard"

# Files whose header is right but whose body does not load: check refuses them as show and
# restore do. (Header fields are little-endian; byte 31 is the sum of bytes 0..30.)
put() {  # FILE OFFSET VALUE WIDTH
  local bytes=
  for ((i = 0; i < $4; i++)); do bytes+=$(printf '\\x%02x' $((($3 >> (8 * i)) & 255))); done
  printf "$bytes" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
seal() { put "$1" 31 "$(od -An -tu1 -v -N31 "$1" | xargs -n1 | awk '{s += $1} END {print s % 256}')" 1; }
cp "$top/backup.zpr" "$top/macro-short.zpr"  # one macro block, one byte short
put "$top/macro-short.zpr" 8 $((32832 + 32512)) 4
put "$top/macro-short.zpr" 14 1 2
seal "$top/macro-short.zpr"
head -c 32511 /dev/zero >>"$top/macro-short.zpr"
cp "$top/backup.zpr" "$top/text-past-end.zpr"  # a text block whose offset lies past the strings
put "$top/text-past-end.zpr" 8 $((32832 + 2)) 4
put "$top/text-past-end.zpr" 16 2 4
put "$top/text-past-end.zpr" 64 6 2
put "$top/text-past-end.zpr" 68 100 4
seal "$top/text-past-end.zpr"
head -c 2 /dev/zero >>"$top/text-past-end.zpr"
for file in macro-short text-past-end; do
  for command in check show restore; do
    set +e
    message=$("$ctl" "$command" "$top/$file.zpr" 2>&1); rc=$?
    set -e
    [ "$rc" = 3 ] && [[ "$message" != *valid* || "$message" == *"not a valid"* ]] ||
      fail "$command $file.zpr: rc $rc ($message)"
  done
done

# Paths that cannot be examined, and files that are not regular files, get a message and exit 3
# at once: no abort, no wait for a FIFO's writer.
ln -s loop2 "$top/loop"
ln -s loop "$top/loop2"
mkfifo "$top/pipe.zpr"
long=$top/$(printf 'x%.0s' $(seq 300)).zpr
for path in "$long" "$top/loop/a.zpr" "$top/loop" "$top/pipe.zpr" "$top"; do
  for command in check show; do
    set +e
    message=$(timeout 10 "$ctl" "$command" "$path" 2>&1); rc=$?
    set -e
    [ "$rc" = 3 ] && [ -n "$message" ] || fail "$command ${path:0:60}...: rc $rc ($message)"
  done
done

# Restore writes the key maps of all three profiles and leaves the profile cache behind.
trace=$("$ctl" --trace restore "$top/backup.zpr" 2>&1 >/dev/null)
offsets=$(echo "$trace" | awk '/^> 04 .. .. 08 / {print $8 $7}' | sort -u | tr '\n' ' ')
for first in 0000 017a 02f4; do  # 0, 378 and 756
  [[ "$offsets" == *"$first"* ]] || fail "restore did not write the key map at $first: $offsets"
done
[ -f "$top/data/Vardex Tolmar/\$Profile0" ] || fail "no profile cache after restore"
[ "$("$ctl" check "$top/data/Vardex Tolmar/\$Profile0")" = valid ] || fail "cache not valid"

"$ctl" defaults --profile 1 >/dev/null || fail "defaults"
echo "vardexctl profile file commands: ok"
